/*
 * Writes and reads the network-choices side file. NetworkChoicesBytes builds the header line, then
 * an optional valve line and an optional pump line. ParseNamed reads the version from the prefix,
 * takes the body under the exact header, and refuses the whole file on any line it does not
 * accept. The file readers turn read failures into refusals, and WriteNetworkChoices checks the
 * names, compares the new text with the file already there, and commits only a real change.
 */
#include "network/networkchoices.h"

#include "platform/recordfile.h"
#include "platform/sidefile.h"
#include "platform/sidetext.h"

namespace tervan {

namespace fs = std::filesystem;

namespace {

// Any version's first line starts with this; SideVersion reads the number after it.
constexpr std::string_view kPrefix = "TERVAN NETWORK CHOICES ";
// The exact first line of the one version this code reads and writes.
constexpr std::string_view kHeader = "TERVAN NETWORK CHOICES 1";

std::string RefusedText(const std::string &file, SideRefusal why) {
    return "Το αρχείο «" + file + "» με τις επιλογές του δικτύου (σειρά βαλβίδων, κυκλοφορητής) " +
           SideRefusalWords(why) + " και δεν διαβάστηκε· η μελέτη συνεχίζει χωρίς αυτές.";
}

NetworkChoicesRead Refused(const std::string &file, SideRefusal why) {
    NetworkChoicesRead out;
    out.refused = true;
    out.laterVersion = why == SideRefusal::LaterVersion;
    out.message = RefusedText(file, why);
    return out;
}

NetworkChoicesRead ParseNamed(std::string_view bytes, const std::string &file) {
    // The version is checked before the body, so a later file is reported as a later version
    // rather than as damaged.
    if (SideVersion(bytes, kPrefix) > kNetworkChoicesVersion)
        return Refused(file, SideRefusal::LaterVersion);
    const std::optional<SideLines> body = SideBody(bytes, kHeader);
    if (!body)
        return Refused(file, SideRefusal::Damaged);
    NetworkChoicesRead out;
    bool valve = false, pump = false;
    // Each key is taken at most once. A repeated key, an unknown key, a wrong field count or a
    // refused name returns a fresh Refused, so nothing already parsed is kept.
    for (const std::string_view line : body->lines) {
        const std::vector<std::string_view> f = SideFields(line);
        if (f.size() == 2 && f[0] == "valve" && !valve && SideNameAccepted(f[1])) {
            out.choices.valveSeries = f[1];
            valve = true;
        } else if (f.size() == 3 && f[0] == "pump" && !pump && SideNameAccepted(f[1]) &&
                   SideNameAccepted(f[2])) {
            out.choices.pump = f[1];
            out.choices.pumpSpeed = f[2];
            pump = true;
        } else {
            return Refused(file, SideRefusal::Damaged);
        }
    }
    return out;
}

} // namespace

std::string NetworkChoicesBytes(const NetworkChoices &c) {
    // No choices give empty text, which WriteNetworkChoices takes to mean that no file should
    // exist.
    if (c.empty())
        return {};
    std::string out(kHeader);
    out += '\n';
    if (!c.valveSeries.empty())
        out += "valve\t" + c.valveSeries + '\n';
    if (!c.pump.empty())
        out += "pump\t" + c.pump + '\t' + c.pumpSpeed + '\n';
    return out;
}

NetworkChoicesRead ParseNetworkChoices(std::string_view bytes) {
    return ParseNamed(bytes, kNetworkChoicesFile);
}

NetworkChoicesRead ReadNetworkChoicesFile(const fs::path &file) {
    std::optional<std::string> bytes;
    try {
        bytes = ReadSideFile(file);
    } catch (const SideFileTooLarge &) {
        return Refused(file.filename().string(), SideRefusal::TooLarge);
    } catch (const std::exception &) { // unreadable, no memory
        return Refused(file.filename().string(), SideRefusal::Damaged);
    }
    // A missing file is not refused: it reads as nothing chosen.
    if (!bytes)
        return {};
    return ParseNamed(*bytes, file.filename().string());
}

NetworkChoicesRead ReadNetworkChoices(const fs::path &programFolder) {
    return ReadNetworkChoicesFile(programFolder / kNetworkChoicesFile);
}

void WriteNetworkChoices(const fs::path &programFolder, const NetworkChoices &choices) {
    // The names are checked before the folder is touched, so a throw here leaves the file as it
    // was.
    if (!choices.valveSeries.empty() && !SideNameAccepted(choices.valveSeries))
        throw RecordFileError("a valve series name that cannot be kept");
    if (!choices.pump.empty() && (!SideNameAccepted(choices.pump) || !SideNameAccepted(choices.pumpSpeed)))
        throw RecordFileError("a pump name that cannot be kept");
    const std::optional<std::string> old =
        SideFileToReplace(programFolder, kNetworkChoicesFile, kPrefix, kNetworkChoicesVersion);
    const std::string bytes = NetworkChoicesBytes(choices);
    // Nothing is committed when the file already holds these bytes, or when there is no file and
    // nothing is chosen.
    if (old ? *old == bytes : bytes.empty())
        return;
    CommitSideFile(programFolder, kNetworkChoicesFile, bytes);
}

} // namespace tervan
