#include "network/calcmessages.h"

namespace tervan {

CalcMessage NotDistributedMessage(const std::string &node) {
    CalcMessage m;
    m.code = CalcMessage::Code::NotDistributed;
    m.title = "!! ΠΡΟΣΟΧΗ !!";
    m.text = ".... Κάποιος, ή κάποιοι Κλάδοι (Τμήματα Σωλήνων), ΔΕΝ ΕΧΟΥΝ ΚΑΤΑΧΩΡΗΘΕΙ ...\n"
             ".... Πιθανός μη καταχωρηθείς Κλάδος, στην περιοχή του < Κόμβου Νο : " +
             node + " > ...\n";
    return m;
}

CalcMessage LibraryTooSmallMessage() {
    CalcMessage m;
    m.code = CalcMessage::Code::LibraryTooSmall;
    m.title = " !! ΠΡΟΒΛΗΜΑ ΜΕ ΤΟ ΣΥΣΤΗΜΑ ΣΩΛΗΝΩΝ !! ";
    m.text = "       ... Το Σύστημα Σωλήνων που έχετε επιλέξει ...        \n"
             "    ... ΔΕΝ ΕΠΑΡΚΕΙ, για την Συνολική Παροχή Υγρού ...      \n"
             "   ... και την Μέση Ταχύτητα Υγρού, που έχετε επιβάλει ...  \n" +
             std::string(60, ' ') + "\n";
    return m;
}

CalcMessage SizingFailedMessage(SizingFailure failure) {
    CalcMessage m;
    m.code = CalcMessage::Code::SizingFailed;
    m.failure = failure;
    m.beeps = 2;
    m.title = "  ! !  ΠΡΟΣΟΧΗ : Διακοπή των Υπολογισμών ! ! ";
    switch (failure) {
    case SizingFailure::BadCall:
        m.text = "... ΛΑΝΘΑΣΜΕΝΗ ΚΛΗΣΗ ΣΥΝΑΡΤΗΣΗΣ : Οι Υπολογισμοί τερματίζονται ...\n";
        break;
    case SizingFailure::NoFlow:
        m.text = "... Μάλλον ΔΕΝ έχετε καταχωρήσει όλα τα Σώματα ...\n";
        break;
    case SizingFailure::None:
    case SizingFailure::Severe:
        m.text = "... ΣΟΒΑΡΟ ΣΦΑΛΜΑ : Οι Υπολογισμοί τερματίζονται ...\n";
        break;
    }
    return m;
}

} // namespace tervan
