#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "frame/engine.h"

namespace pizzeria {

// Where the pause card's save files go and come from. The desktop writes an export into a folder and imports
// the newest file of that folder; the web page hands the export to the browser as a download and asks the
// browser's file picker for the file to import.
class SaveFiles {
public:
    struct Exported {
        std::string where;             // where it went, as the player reads it ("~/.local/share/pizzeria/exports/")
        std::string name;              // the file's name
        std::filesystem::path file;    // the file written, when it is one of this machine's
    };
    // A chosen file: its name and every byte of it, not yet checked.
    using Chosen = std::function<void(const std::string& name, const std::string& text)>;

    virtual ~SaveFiles() = default;
    // Hands the player the whole save (identifiers left out) named by the local time `when`; false and why.
    virtual bool Give(const PreferenceStore& store, const std::string& when, Exported& out, std::string& error) = 0;
    // Asks for a save file; `chosen` is called once one is read, in this frame or a later one, and never when
    // the player gives up (a file that cannot be read comes as no bytes). False and why when there is nothing
    // to choose from.
    virtual bool Ask(Chosen chosen, std::string& error) = 0;
    // Where files come from and go, for the player ("~/.local/share/pizzeria/exports/").
    virtual std::string Where() const = 0;

    // The installed one (the web page's), or nothing: the card then uses a folder of its own.
    static SaveFiles* Installed();
    static void Install(std::shared_ptr<SaveFiles> files);
};

// The desktop's: exports written into `folder` (made if need be), each under a name of its own; an import takes
// the newest ".json" file there, where the player's exports are and where a file from elsewhere can be put.
class FolderSaveFiles : public SaveFiles {
public:
    explicit FolderSaveFiles(std::filesystem::path folder) : folder_(std::move(folder)) {}
    bool Give(const PreferenceStore& store, const std::string& when, Exported& out, std::string& error) override;
    bool Ask(Chosen chosen, std::string& error) override;
    std::string Where() const override;

    // A folder as a player reads it: under the home folder as "~/...", with the separator at its end.
    static std::string Shown(const std::filesystem::path& folder);

private:
    std::filesystem::path folder_;
};

}  // namespace pizzeria
