// How the program names itself and the heating it designs, in the titles
// of its windows, on its pages and in its workbooks.  Every text that names
// the program or its kind of system is here, so that all of them read alike.
#pragma once

namespace tervan {

// The program's name, as its desktop entry gives it.
inline constexpr const char *kProgramName = "Tervanel";

// The main window's caption.
inline constexpr const char *kMainCaption = "ΥΠΟΛΟΓΙΣΜΟΙ ΜΟΝΟΣΩΛΗΝΙΟΥ ΣΥΣΤΗΜΑΤΟΣ ΚΕΝΤΡΙΚΗΣ ΘΕΡΜΑΝΣΗΣ";
// The title of the network's boxes and of the boiler room's window.
inline constexpr const char *kCalculationsTitle = "ΥΠΟΛΟΓΙΣΜΟΙ ΜΟΝΟΣΩΛΗΝΙΟΥ ΣΥΣΤΗΜΑΤΟΣ ΘΕΡΜΑΝΣΗΣ";
// The title of a loop sheet, on the screen, the pages and the workbook.
inline constexpr const char *kLoopSheetTitle = "ΥΠΟΛΟΓΙΣΜΟΣ ΣΤΟΙΧΕΙΩΝ ΜΟΝΟΣΩΛΗΝΙΟΥ ΚΥΚΛΩΜΑΤΟΣ (ΒΡΟΧΟΥ)";
// The heading of the boiler room's sketch page.
inline constexpr const char *kSketchHeading = "ΣΧΗΜΑΤΙΚΗ ΔΙΑΤΑΞΗ ΜΟΝΟΣΩΛΗΝΙΟΥ ΣΥΣΤΗΜΑΤΟΣ ΘΕΡΜΑΝΣΗΣ";
// The program line in the footer of the loop pages and the workbook.
inline constexpr const char *kProgramLine =
    "Tervanel, Πρόγραμμα Υπολογισμών Μονοσωληνίου Συστήματος Θέρμανσης";

} // namespace tervan
