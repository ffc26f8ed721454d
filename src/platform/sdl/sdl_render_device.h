#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/render_device.h"
#include "platform/sdl/font_cache.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Vertex;

namespace platform::sdl {

// Draws through an SDL_Renderer (a window's or a software one on a surface). Opaque shapes draw without
// blending and consecutive shapes of one texture and blend state go out as one call. Text runs are rendered by
// SDL_ttf once per colour and kept as textures; images are uploaded once per pixel version; kept pictures are
// render-target textures.
//
// A frame keeps what it drew: the next DrawFrame redraws only the boxes where its commands differ from the
// last one's, and Present shows nothing new when nothing differed. The pixels survive between frames on a
// software target (a surface, a window surface); on an accelerated one they live in a canvas texture that
// Present copies to the window.
class SdlRenderDevice : public render::RenderDevice {
public:
    SdlRenderDevice(SDL_Renderer* renderer, std::shared_ptr<FontCache> fonts);
    ~SdlRenderDevice() override;
    SdlRenderDevice(const SdlRenderDevice&) = delete;
    SdlRenderDevice& operator=(const SdlRenderDevice&) = delete;

    Vec2 pixelSize() const override;
    void Clear(Color color) override;
    using RenderDevice::DrawTriangles;
    void DrawTriangles(const render::Vertex* vertices, int vertexCount, const int* indices, int indexCount,
                       const render::PixelImage* texture) override;
    void DrawTextRun(std::string_view utf8, float pixelSize, Vec2 topLeft, Color color) override;
    // The glyphs and their outline rendered as one picture, kept like any text: one copy a frame.
    void DrawOutlinedTextRun(std::string_view utf8, float pixelSize, Vec2 topLeft, Color color, Color outline) override;
    render::TextMetrics& metrics() override { return *fonts_; }
    void SetClip(const render::Rect* pixels) override;
    Vec2 TextRunSize(std::string_view utf8, float pixelSize) override;

    render::ArtId CreateArt(int width, int height) override;
    void DestroyArt(render::ArtId id) override;
    void PaintArt(render::ArtId id, const render::CommandList& what, Vec2 offset) override;
    void DrawArt(render::ArtId id, Vec2 topLeft, float alpha, Vec2 size = {}) override;

    void DrawFrame(const render::CommandList& frame) override;
    // Shows the last frame drawn; false, doing nothing, when it shows the same pixels as the one shown before.
    bool Present();
    // The next frame is drawn whole and shown (the window was uncovered, resized or lost its pixels).
    void Invalidate() { whole_ = true; }
    // The surface a software renderer draws into, when the caller holds it (a window's is found by itself):
    // the interface layer is then blended straight into its pixels, several at a time.
    void SetSurface(SDL_Surface* surface) { surface_ = surface, surfaceGiven_ = true; }
    // The pixels of the last frame drawn (read back from the renderer: slow, for tests and pictures).
    render::PixelImage ReadFrame();
    // Flushes what is queued (before reading the target's pixels).
    void Flush();

    SDL_Renderer* renderer() const { return renderer_; }
    size_t cachedTextCount() const { return text_.size(); }
    size_t artCount() const { return art_.size(); }
    long lastRedrawnPixels() const { return redrawn_; }

private:
    // A picture put straight into the target's pixels (see Blit): what blending each pixel adds and how much of
    // the target it keeps, as for the interface, in the target's order, and each row's runs.
    struct Terms {
        struct Run {
            uint16_t x0, x1;
            bool solid;
        };
        std::vector<uint8_t> terms;
        std::vector<uint16_t> weights;
        std::vector<Run> runs;
        std::vector<uint32_t> rowRuns;  // row y's runs are runs[rowRuns[y] .. rowRuns[y + 1])
        uint32_t format = 0;            // 0: not worked out
    };
    // Small pictures only (figures, labels, buttons, texts): the terms take six bytes a pixel.
    static constexpr long kMostBlitted = 1 << 17;
    // Works out the terms of RGBA pixels for a target of the format.
    static void MakeTerms(Terms& t, const uint8_t* rgba, int w, int h, uint32_t format);
    // Where the target's pixels are given and drawn to now, in the format they are for: false when it cannot
    // (drawing elsewhere, or no pixels given); 0 then.
    uint32_t BlitFormat() const;
    // Copies a picture unscaled and unfaded straight into the target's pixels, its solid runs copied and the rest
    // blended as SDL would.
    void Blit(const Terms& t, int w, int h, int x, int y);
    struct Cached {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        uint64_t lastUsed = 0;
        bool opaque = false;
        std::vector<uint8_t> rgba;  // a text's pixels (small ones, on a software target), for its terms
        Terms blit;
    };
    // Draws a text put down at its own size unfaded straight into the target's pixels; false when it cannot.
    bool BlitText(Cached& c, int x, int y);
    struct Art {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        bool opaque = false;  // every pixel solid: copied without blending
        int coreX = 0, coreY = 0, coreW = 0, coreH = 0;  // a solid rect within it, copied without blending
        std::vector<render::PixelBox> content;  // where it shows anything (empty: all of it)
        std::vector<uint8_t> premultiplied;     // its pixels, premultiplied, in a target's order (see DimInto)
        render::CommandList painted;            // what a large one was painted from (see PaintSpareAhead)
        uint32_t premultipliedFormat = 0;
        Terms blit;  // where it is put straight into the target's pixels
    };
    // Draws a picture unscaled and unfaded straight into the target's pixels; false when it cannot.
    bool BlitArt(Art& art, int x, int y);
    SDL_Texture* TextureFor(const render::PixelImage& image, bool* opaque);
    Cached* TextFor(std::string_view utf8, float pixelSize, Color color, Color outline = {0, 0, 0, 0});
    void Batch(const render::Vertex* v, int n, const int* idx, int m, SDL_Texture* texture, bool blend);
    void DrawSeeThroughShape(const render::Vertex* v, int n, const int* idx, int m);
    // Fills a shape's triangles into RGBA pixels of the box, as SDL's software renderer fills them unblended.
    static void FillShape(const render::Vertex* v, const int* idx, int m, const render::PixelBox& box, uint8_t* rgba);
    std::vector<uint8_t> shapePixels_;
    Terms shapeTerms_;
    void SetClipBox(const render::PixelBox* box);
    // Draws the commands [from, to) that touch the box, inside it; `under` is copied first (the background).
    void Redraw(const render::CommandList& frame, const render::PixelBox& box, size_t from, size_t to,
                SDL_Texture* under = nullptr);
    // Makes the picture again when it is not of this size and format (0: RGBA); true when it did.
    bool Target(SDL_Texture*& texture, int w, int h, uint32_t format = 0);
    // The format the kept background is made in.
    uint32_t RingFormat() const;
    // Draws the background's commands [0, back) into the kept background (the target now) where the screen's
    // box lies in it, and copies the kept background onto the target there.
    void RedrawKept(const render::CommandList& frame, const render::PixelBox& box, size_t back);
    void CopyKept(const render::PixelBox& box);
    template <class F>
    void ForRingParts(const render::PixelBox& box, F f);
    // The still scenery (the background's commands) kept in world space: pictures of the screen's size, each a
    // band of the world's rows, whose rows are painted while the view moves as it first shows them and again
    // only where what they are drawn from changed. A scroll then copies the rows that came into view from them
    // and draws only what stands over the scenery there; at rest, the kept scenery is copied from them where
    // they hold it.
    struct SceneryBand {
        SDL_Texture* texture = nullptr;
        std::vector<uint64_t> rows;  // the digest each row's columns were painted from (0: not painted)
        std::vector<uint64_t> sums;  // and each row's of them all
        uint64_t lastUsed = 0;
    };
    static constexpr size_t kSceneryBands = 8;
    void DigestScenery(const render::CommandList& frame);
    SceneryBand* BandOf(int band, bool make);
    // Paints what the box's rows need of the pictures (when `paint`); false when they do not hold them all.
    bool MakeScenery(const render::CommandList& frame, const render::PixelBox& box, bool paint);
    void CopyScenery(const render::CommandList& frame, const render::PixelBox& box);
    // While the whole world is kept: paints the next rows of the screen its pictures lack, an eighth of the
    // screen a frame, after a frame that drew the scenery straight rather than paint it all at once.
    void PaintSceneryAhead(const render::CommandList& frame);
    bool sceneryAhead_ = false;  // rows on the screen the pictures lack wait to be painted
    std::unordered_map<int, SceneryBand> sceneryBands_;
    static constexpr int kSceneryTile = 64;
    std::vector<uint64_t> rowDigests_;  // this frame's, by screen row and column of kSceneryTile pixels
    std::vector<uint64_t> rowSums_;     // and by screen row, of all its columns
    std::vector<uint64_t> movedDigests_, tileDigests_;  // scratch
    int sceneryTiles_ = 1;
    // By command of the scenery: kept in its pictures, or drawn over them each time (see DigestScenery).
    std::vector<uint8_t> sceneryStill_, sceneryLive_;
    const std::vector<uint8_t>* only_ = nullptr;  // Redraw draws only the commands this marks (null: all)
    std::vector<int> edges_;
    bool sceneryDigested_ = false;
    int sceneryW_ = 0, sceneryH_ = 0, sceneryX_ = 0;
    // Moves the last background as the world moved and draws what that leaves out; false when it cannot.
    // With `onTarget`, what it leaves out is only noted in keptOnTarget_, to be drawn on the target (see
    // DrawKeptOnTarget).
    bool ScrollBackground(const render::CommandList& frame, size_t back, size_t backBefore, int mx, int my, bool onTarget);
    // Where the target's pixels are given, a scroll draws the rows that came into view (and what changed
    // besides) straight onto the target, over the kept background copied there, and then copies them into the
    // kept background: the pictures over them are then put down by BlitArt.
    void DrawKeptOnTarget(const render::CommandList& frame, size_t back);
    std::vector<render::PixelBox> keptOnTarget_;
    std::vector<uint8_t> ringRows_;  // scratch: rows of the target in the kept background's format
    // The interface's own picture: painted over transparency where the interface's
    // commands changed, so the world changing or moving under it costs one blended copy of it there.
    void PaintInterface(const render::CommandList& frame, size_t from, size_t to, const std::vector<render::PixelBox>& boxes);
    void CopyInterface(const render::PixelBox& box);
    void SpreadInterface(int w, int h);
    bool BlendInterfaceInto(const render::PixelBox& box);
    SDL_Surface* surface_ = nullptr;
    bool surfaceGiven_ = false;
    // Where a target surface is given: of each pixel of it, what blending it adds and how much of the target
    // it keeps (see KeepInterfaceTerms).
    void KeepInterfaceTerms(const render::PixelBox& box, int w, int h);
    std::vector<uint8_t> interfaceTerms_;
    std::vector<uint16_t> interfaceWeights_;
    // Takes a hole out of a set of boxes.
    void CutOut(std::vector<render::PixelBox>& pieces, const render::PixelBox& hole);
    // The solid parts of the frame's pictures, by command, and those over the box Redraw draws now.
    void FindCovers(const render::CommandList& frame);
    std::vector<std::pair<size_t, render::PixelBox>> covers_, boxCovers_;
    std::vector<render::PixelBox> pieces_, cut_, artPieces_;
    void EndFrame();
    // A window growing open or shrinking away is drawn as its dim (full-screen fills of one colour) and one
    // copy of its picture, faded or scaled: where those begin (the frame's size when it has none), and which
    // command is the picture. The frame under them is kept, drawn where it changed as any frame: where the
    // target's pixels are given, onto the target and kept as those pixels (underPixels_), put down dimmed with
    // the window's picture over them in one pass; elsewhere in a picture of its own (composed_), copied to the
    // target and dimmed there, the picture copied over it. What follows the picture is drawn over that, so
    // the interface layer is not painted again for the window.
    size_t MovingWindowStart(const render::CommandList& frame, size_t& art) const;
    void DrawMovingWindow(const render::CommandList& frame, size_t top, size_t art);
    // Puts the frame under the window down dimmed straight into the target's pixels, and the window's picture
    // scaled and faded over it (`placed` then); false when it cannot.
    bool DimInto(const render::CommandList& frame, size_t top, size_t art, bool& placed);
    // Where the target's pixels are given: the frame under the window put back onto the target, and taken
    // from it where the boxes were drawn again.
    bool RestoreUnder();
    void TakeUnder(const std::vector<render::PixelBox>& boxes);
    bool underOnTargetBefore_ = false;  // the last frame drew the frame under its moving window onto the target
    // A picture with its pixels premultiplied in the target's order (read back once); null when it cannot.
    const Art* PremultipliedArt(render::ArtId id, uint32_t order);
    struct Dim {
        uint8_t term[4];
        uint16_t weight;
    };
    std::vector<Dim> dims_;  // DimInto's fills, each as what it adds and how much it keeps
    SDL_Texture* composed_ = nullptr;  // the frame under a moving window, where the target's pixels are not given
    // A second interface layer, where a target surface is given: while a window opens, the interface it will
    // join at rest is painted into it ahead; at rest the layer without the window is kept in it, for the
    // window's closing. A frame that would paint most of the interface again takes it instead where it needs
    // less (see TakeSpareInterface). It holds `list` (every command of it the interface's) but where `stale`.
    struct SpareInterface {
        SDL_Texture* texture = nullptr;
        std::vector<uint8_t> alpha, columns, terms;
        std::vector<std::pair<render::PixelBox, bool>> runs;
        std::vector<uint16_t> weights;
        render::CommandList list, next;
        std::vector<render::PixelBox> stale;
        bool held = false;  // list and stale say what it holds
        int row = 0;        // where the next band painted ahead begins
        uint64_t key = 0, lookedAt = 0;  // what PaintSpareAhead last painted it ahead from, and in which frame
    } spare_;
    static constexpr int kSpareRows = 160;  // painted ahead a band of this many rows a frame
    std::vector<render::PixelBox> spareBoxes_;
    std::vector<render::Vertex> spareVertices_;
    void SwapInterface();
    static void KeepDigests(const render::CommandList& list);
    // Takes the spare layer for this frame's interface [ui, top) where it holds more of it than the layer
    // does (`kept`: the layer holds the last frame's [uiBefore, topBefore), and becomes the spare); true when
    // it did, with where it is to be painted in spareBoxes_.
    bool TakeSpareInterface(const render::CommandList& frame, size_t ui, size_t top, bool kept, size_t uiBefore, size_t topBefore);
    // Paints ahead a band of the interface as it will be once the moving window (picture `art`) rests.
    void PaintSpareAhead(const render::CommandList& frame, size_t ui, size_t top, size_t art);
    std::vector<int> columns_;  // DimInto's: where in a row of the picture each column's pixel lies
    std::vector<uint8_t> underPixels_;  // the frame under a moving window as pixels, in the target's format, where those are given
    bool composing_ = false;           // the last frame was drawn so
    size_t lastTop_ = 0;               // where the last frame's moving window began

    SDL_Renderer* renderer_;
    std::shared_ptr<FontCache> fonts_;
    bool software_ = false;  // the target keeps its pixels between frames
    std::unordered_map<std::string, Cached> text_;
    std::unordered_map<std::string, Vec2> textSizes_;
    std::unordered_map<uint64_t, Cached> images_;
    std::unordered_map<render::ArtId, Art> art_;
    render::ArtId nextArt_ = 1;
    int premultipliedBlend_ = 0;  // an SDL_BlendMode for pictures painted over transparency, 0 if unsupported
    uint64_t frame_ = 0;
    std::string key_;  // scratch

    // The batch being gathered.
    std::vector<SDL_Vertex> batchVertices_;
    std::vector<int> batchIndices_;
    SDL_Texture* batchTexture_ = nullptr;
    bool batchBlend_ = false;
    int blendNow_ = -1;  // the draw blend mode last set
    SDL_Texture* shapes_ = nullptr;  // where see-through shapes are drawn before they are blended down
    render::PixelBox clip_;          // the clip set now, empty for none

    // The kept frame.
    render::CommandList last_;
    std::vector<render::PixelBox> dirty_;
    SDL_Texture* canvas_ = nullptr;      // accelerated targets only
    SDL_Texture* background_ = nullptr;  // the frame's background (or whole world), when it marks one
    SDL_Texture* scrolled_ = nullptr;    // the next background, where a scroll moves the last one to
    std::vector<render::PixelBox> backgroundDirty_;
    bool backgroundStale_ = true;  // its picture holds an older background than the last frame's
    // While the view moves the background picture holds the whole world (figures and labels with the
    // scenery), so a scroll moves all of it; once the view has rested a while, the still scenery alone.
    SDL_Texture* interface_ = nullptr;
    std::vector<uint8_t> interfaceAlpha_;  // its alpha, row by row
    // Of each band of kInterfaceRows rows of it, what each column shows (nothing, something see-through, solid
    // colour), and from those the rects to copy it by, each solid (copied) or not (blended).
    std::vector<uint8_t> interfaceColumns_;
    std::vector<std::pair<render::PixelBox, bool>> interfaceRuns_, bandRuns_;
    std::vector<render::PixelBox> interfaceDirty_;
    std::vector<uint8_t> readBack_;
    bool interfaceStale_ = true;  // it holds an older interface than the last frame's (drawn straight instead)
    size_t lastInterface_ = 0;    // where the last frame's interface began
    // The kept background is a ring of rows: screen row y is its row (y + ring_) mod h, so a scroll turns it
    // instead of copying it.
    int ring_ = 0;
    int viewportY_ = 0;  // how far down the turned ring drawing goes now
    bool viewportSet_ = false;
    bool worldKept_ = false;
    int restingFrames_ = 0;
    size_t lastBack_ = 0;  // where the last frame's background, as kept, ended
    bool whole_ = true, changed_ = false;
    long redrawn_ = 0;
};

}  // namespace platform::sdl
