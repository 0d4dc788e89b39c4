// The texts and places of the boiler room's printed pages: the equipment
// page, the sketch page and the header of the network page.  Places are in
// twips from the top-left corner of the printable area.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "boilerroom/equipment.h"
#include "foundation/programname.h"

namespace tervan {

struct PageLine {
    double x1, y1, x2, y2;
};
// The frame of the equipment and sketch pages, in the order drawn.
inline constexpr std::array<PageLine, 6> kPageFrame = {{{1400, 1000, 10600, 1000},
                                                        {10600, 1000, 10600, 15900},
                                                        {10600, 15900, 1400, 15900},
                                                        {1400, 15900, 1400, 1000},
                                                        {1400, 1700, 10600, 1700},
                                                        {1400, 2400, 10600, 2400}}};
inline constexpr double kDesignerLineY = 1300;
inline constexpr double kSubjectLineY = 1950;
inline constexpr double kEquipmentLeft = 1600;
inline constexpr double kEquipmentStartY = 2600;
inline constexpr double kEquipmentStep = 300;
inline constexpr double kSketchHeadingY = 2600;
inline constexpr double kPictureLeft = 3300, kPictureTop = 3000, kPictureWidth = 7000, kPictureHeight = 12000;
// the sketch page's heading is kSketchHeading (foundation/programname.h)
// The pump's page: its plot under the heading, as wide as the frame allows.
inline constexpr double kPumpPlotTop = 3000, kPumpPlotWidth = 8800;
// The network page's margins.
inline constexpr double kNetworkTop = 1000, kNetworkBottom = 300, kNetworkLeft = 3500, kNetworkRight = 150;
// The edge of the paper no page prints on: 5 mm, more where the printer
// reports a wider unprintable edge; a margin above takes that much at least.
inline constexpr double kMinPrintMargin = 284;

// The designer line of the window and the pages: "ΜΕΛΕΤΗΤΗΣ : " and the
// name without its outer blanks.
std::string DesignerLine(const std::string &designerName);

// The 18 lines of the equipment page: the 16 rows of the equipment grid
// (caption, " : ", value), the expansion volume after row 8 and the
// pressure factor after row 10 (without a value when the sizing did not
// reach them).  With the study's duty with the valves ("Q_d × H_d"), two
// lines more after row 5: that the circulator's two rows are without the
// valves, and the duty with them.
std::vector<std::string> EquipmentPageLines(const std::array<std::string, kEquipmentRows> &captions,
                                            const std::array<std::string, kEquipmentRows> &values,
                                            const std::optional<float> &expansionVolume,
                                            const std::optional<float> &pressureFactor,
                                            const Separators &seps, const std::string &dutyWithValves = {});

// The four header lines of the network page, centred by leading blanks:
// (168 - length) \ 2 before the designer line, (160 - length) \ 2 before the
// trimmed subject (lengths in characters, never fewer than 0 blanks).
std::array<std::string, 4> NetworkHeaderLines(const std::string &designerName, const std::string &studyTitle);

} // namespace tervan
