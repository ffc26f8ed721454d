#include "app/web_save_files.h"

#include <emscripten.h>

#include <cstdint>
#include <optional>
#include <string>

#include "economy/save_transfer.h"
#include "frame/game_seams.h"

namespace pizzeria::web {
namespace {
struct ChosenFile {
    std::string name;
    std::string bytes;
};
SaveFiles::Chosen waiting;          // the import that asked, until a file comes
std::optional<ChosenFile> chosen;   // read by the page, not yet handed over

class BrowserSaveFiles : public SaveFiles {
public:
    bool Give(const PreferenceStore& store, const std::string& when, Exported& out, std::string& error) override {
        const std::string name = SaveTransfer::ExportName(when);
        const std::string text = SaveTransfer::ExportText(store);
        // Name and text go to the page as values, never as script text.
        const int given = EM_ASM_INT({
            return Module.pizzeriaDownload ? Module.pizzeriaDownload(UTF8ToString($0), UTF8ToString($1, $2)) : 0;
        }, name.c_str(), text.data(), int(text.size()));
        if (!given) return error = "the page cannot hand out a download", false;
        out = {Where(), name, {}};
        return true;
    }
    bool Ask(Chosen then, std::string& error) override {
        if (!EM_ASM_INT({ return Module.pizzeriaPickSave ? Module.pizzeriaPickSave() : 0; }))
            return error = "the page has no file picker", false;
        waiting = std::move(then);
        return true;
    }
    std::string Where() const override { return GameSeams::Text("browser_downloads", "Your browser's downloads"); }
};
}  // namespace

std::shared_ptr<SaveFiles> MakeBrowserSaveFiles() { return std::make_shared<BrowserSaveFiles>(); }

void DeliverChosenSaveFile() {
    if (!chosen) return;
    ChosenFile file = std::move(*chosen);
    chosen.reset();
    SaveFiles::Chosen then = std::move(waiting);
    waiting = nullptr;
    if (then) then(file.name, file.bytes);
}

}  // namespace pizzeria::web

extern "C" {
// Called by the page with a file the player picked: its name and every byte of it (the page refuses a file
// larger than the largest save before reading it; the check here stands all the same).
EMSCRIPTEN_KEEPALIVE void pizzeria_web_save_chosen(const char* name, int nameSize, const char* bytes, int size) {
    if (nameSize < 0 || size < 0) return;
    pizzeria::web::ChosenFile file{std::string(name, std::size_t(nameSize)), std::string()};
    if (std::uintmax_t(size) <= pizzeria::SaveTransfer::MAX_IMPORT_BYTES) file.bytes.assign(bytes, std::size_t(size));
    pizzeria::web::chosen = std::move(file);
}
}
