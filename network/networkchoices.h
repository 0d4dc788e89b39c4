// The study's choices for its network that the section files have no room
// for: the valve series the loops' presettings are chosen from and the pump
// picked off its curve (its name and speed).  They are kept in a versioned
// side file of the study: the work file "NETCHOICES.TMP" of the program
// folder while the study is open, "<name>.nch" beside the saved set, copied
// by save and open with the rest of the set.  A study that chose nothing has
// no side file at all, so that its files are those of a program without
// these choices.
//
// The file: the line "TERVAN NETWORK CHOICES 1", then any of the lines
// "valve<TAB>series name" and "pump<TAB>pump name<TAB>speed name".
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tervan {

inline constexpr const char *kNetworkChoicesFile = "NETCHOICES.TMP";
inline constexpr const char *kNetworkChoicesExtension = ".nch";
inline constexpr int kNetworkChoicesVersion = 1;

struct NetworkChoices {
    std::string valveSeries; // empty: none chosen
    std::string pump;        // empty: none chosen
    std::string pumpSpeed;   // the chosen pump's speed
    bool empty() const { return valveSeries.empty() && pump.empty(); }
    bool operator==(const NetworkChoices &) const = default;
};

// The side file's text (empty when nothing is chosen).
std::string NetworkChoicesBytes(const NetworkChoices &choices);

// A side file read: `refused` when it is there but damaged, too large or of
// a later version; then nothing of it is taken and `message` tells why
// (Greek).  A missing file chose nothing.
struct NetworkChoicesRead {
    NetworkChoices choices;
    bool refused = false;
    bool laterVersion = false;
    std::string message;
};
NetworkChoicesRead ParseNetworkChoices(std::string_view bytes);
NetworkChoicesRead ReadNetworkChoicesFile(const std::filesystem::path &file);
// The open study's, in the program folder.
NetworkChoicesRead ReadNetworkChoices(const std::filesystem::path &programFolder);

// Writes the open study's choices through the folder's one all-or-nothing
// change (removes the file when nothing is chosen).  A side file of a later
// version is never written over.  Throws RecordFileError when it cannot be
// written; the file is then as it was.
void WriteNetworkChoices(const std::filesystem::path &programFolder, const NetworkChoices &choices);

} // namespace tervan
