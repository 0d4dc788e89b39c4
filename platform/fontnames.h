// The font the layouts' "Arial" is drawn with on this desktop: the windows
// and pages map the name to it (desktopsetup.h), and the workbooks name it,
// so that a spreadsheet program prints them in Arial's widths too.
#pragma once

namespace tervan {

// Liberation Sans has Arial's widths and the Greek letters.
inline constexpr const char *kArialLikeFamily = "Liberation Sans";

} // namespace tervan
