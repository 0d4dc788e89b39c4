// What both programs (and every window test) set up once the application
// object exists: Qt's texts in Greek, numbers of the C library with a point,
// and the layout's font names mapped to fonts of the same widths.
#pragma once

class QCoreApplication;
class QString;

namespace tervan {

// Qt's application object takes the whole locale from the environment; the
// C library's numbers (printf, strtod, and every library that writes numbers
// through them, such as the workbook writer) then follow it and a Greek
// desktop gets decimal commas in files.  Numbers of the C library go back to
// the point here; the separators the user sees come from Qt's locale.
void KeepNumbersOfTheCLibrary();

// The layouts are drawn in the metrics of "Arial" (and of "MS Sans Serif",
// whose widths are those of Arial at the sizes the windows use).  Debian has
// neither: the names go to "Liberation Sans", which has Arial's widths and
// the Greek letters, or to the machine's sans serif when it is missing.
void MapLayoutFonts();

// The family a layout font name is drawn with ("Liberation Sans" for the
// Arial names when it is installed).
QString DrawnFamily(const QString &layoutFamily);

// Gives every window of the run the program's icon, drawn in the sizes the
// program carries in its resource folder ":/icons/<program>" (see
// apps/CMakeLists.txt).
void SetProgramIcon(const QString &program);

// All of the above, and Qt's texts in Greek.  Once per run.
void PrepareDesktop(QCoreApplication &app);

} // namespace tervan
