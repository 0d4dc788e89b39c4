// The plain text of the versioned side files (the network's catalogues, the
// rooms and the constructions): lines of fields split by tabs, numbers in
// the file form of foundation/cnumbers.h.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tervan {

// The shortest file text that reads back as the same number.
std::string SideNumberText(double v);
// The field as a whole finite number, nothing before or after it.
std::optional<double> SideNumber(std::string_view field);
// The fields of a line between its tabs.
std::vector<std::string_view> SideFields(std::string_view line);
// Whether a name can stand as a field: not empty, well-formed UTF-8, no tab
// or line end, no blank at either end.
bool SideNameAccepted(std::string_view name);

// The lines of a side file after its first one, which must be `header`
// exactly; `version` receives the number after `prefix` in the first line
// (0 when there is none).  Gives nothing when the text does not begin with
// `header` or its last line is torn (no line end).
struct SideLines {
    std::vector<std::string_view> lines;
};
int SideVersion(std::string_view bytes, std::string_view prefix);
std::optional<SideLines> SideBody(std::string_view bytes, std::string_view header);
// The whole lines of a damaged text, for what can still be read of it: a
// torn last line left out, and the first line when it begins with `prefix`.
SideLines SideSalvageLines(std::string_view bytes, std::string_view prefix);

} // namespace tervan

namespace tervan {
// Why a side file was not read, and how its refusal says it: "είναι
// κατεστραμμένο", "είναι νεότερης έκδοσης του προγράμματος", "είναι πολύ
// μεγάλο (...)".
enum class SideRefusal { Damaged, LaterVersion, TooLarge };
std::string SideRefusalWords(SideRefusal why);

// How a name that SideNameAccepted refuses is told: "με το όνομα «...» που
// δεν γίνεται δεκτό" or "χωρίς όνομα" (an empty or malformed one).
std::string BadNameText(std::string_view name);
} // namespace tervan
