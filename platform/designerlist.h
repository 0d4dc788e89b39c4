// The designer-name list "CLIENTS.KEL": one 100-byte record per entry in
// list order, the name and the list password scrambled field by field
// (foundation/scrambler.h).  Every record carries the same password field;
// only record 1's is read.  The field holds the password's salted hash
// (foundation/passwordhash.h); an older list holding the password itself is
// read and rewritten with the hash once the password has been given.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/recordfile.h"

namespace tervan {

inline constexpr const char *kDesignerListFile = "CLIENTS.KEL";

struct ClientRecord {
    static constexpr size_t kLength = 100;
    static constexpr size_t kNameWidth = 78;

    std::int16_t Number = 0; // 0, the record's own number
    std::string Name;        // 2, 78 bytes, scrambled
    std::string Password;    // 80, 20 bytes, scrambled

    static ClientRecord FromRecord(const Record &r);
    Record ToRecord() const;
};

// A scrambled text field: the text (UTF-8) trimmed, in code page 1253,
// blank-padded to `width` bytes, then scrambled.
std::string ScrambleField(const std::string &utf8, size_t width);
// The text of a scrambled field, trimmed (UTF-8).
std::string UnscrambleField(const std::string &bytes);

// The list as the window edits it.
struct DesignerList {
    std::vector<std::string> names; // UTF-8, trimmed, in list order
    std::string passwordField;      // record 1's password field, unscrambled (20 bytes)

    bool isProtected() const;
    // Whether `typed` opens the list (outer blanks do not count).
    bool opensWith(const std::string &typed) const;
    // Whether the field still holds the password itself (an older list).
    bool needsRehash() const;
};

// The designer chosen for this run (it is not stored) and the state the
// list window keeps from one opening to the next.
struct DesignerChoice {
    std::string ClientName;     // chosen in the list window during this run
    std::string DesignerName;   // the name the printouts carry
    std::string ClientPassword; // the password last typed in the password window
    bool NewPasswordMode = false;
    std::string DefaultDesignerText = "..........................................";

    // the list window's modes
    bool CorrectMode = false;
    bool NewMode = false;
    bool DeletedMode = false;
    int CorrectIndex = 0;

    // The name of the printouts: the chosen one, else the default text.
    void LoadDesignerName() { DesignerName = ClientName.empty() ? DefaultDesignerText : ClientName; }
};

// Reads the list (read-only).  A missing file gives no list.
bool ReadDesignerList(const std::filesystem::path &folder, DesignerList &list);

// The list the program ships: one entry for the user to correct, no
// password.
DesignerList SeedDesignerList();

// Rewrites the whole list file (scratch file and one rename): record i is
// entry i with the number i, every record with the same password field.
void WriteDesignerList(const std::filesystem::path &folder, const DesignerList &list);

} // namespace tervan
