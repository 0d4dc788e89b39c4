#include "sheets/messages.h"

#include <initializer_list>

namespace tervan {

namespace {

std::string Lines(std::initializer_list<const char *> lines) {
    std::string s;
    for (const char *l : lines) {
        s += l;
        s += '\r';
    }
    return s;
}

const std::string kTitle = "!! ΠΡΟΣΟΧΗ !!";

} // namespace

NumberedMessage DamagedLoadMessage(const std::string &file, int sheet, int row, bool stagesStopped) {
    std::string text = "... ΤΟ ΑΡΧΕΙΟ «" + file + "» ΕΙΝΑΙ ΚΑΤΕΣΤΡΑΜΜΕΝΟ ...\r" +
                       "Το φορτίο του σώματος της σειράς < " + std::to_string(row) + " > του φύλλου < " +
                       std::to_string(sheet) + " > δεν είναι αριθμός φορτίου (0 έως 99.999.999,99 Kcal/h).\r";
    text += stagesStopped ? "Οι σταθμοί, το δίκτυο και το λεβητοστάσιο ΔΕΝ υπολογίζονται με αυτό το αρχείο.\r"
                            "Πληκτρολογήστε ξανά το φορτίο στο φύλλο και αποθηκεύστε το.\r"
                          : "Πληκτρολογήστε ξανά το φορτίο πριν αποθηκευτεί το φύλλο.\r";
    return NumberedMessage{kTitle, text};
}

std::optional<NumberedMessage> UnarMessageText(std::int16_t code) {
    switch (code) {
    case -1:
        return NumberedMessage{kTitle, Lines({"... ΕΛΙΠΕΙΣ ΚΑΤΑΧΩΡΗΣΕΙΣ ..."})};
    case -2:
        return NumberedMessage{kTitle, Lines({"... ΔΕΝ ΕΧΕΤΕ ΚΑΤΑΧΩΡΗΣΕΙ ΤΗΝ ΙΔΙΟΚΤΗΣΙΑ ..."})};
    case -3:
        return NumberedMessage{kTitle, Lines({"... ΔΕΝ ΕΧΕΤΕ ΤΟΝ ΑΡΙΘΜΟ ΚΥΚΛΩΜΑΤΟΣ ..."})};
    case -4:
        return NumberedMessage{kTitle, Lines({"... ΔΕΝ ΕΧΕΤΕ ΤΟ ΜΗΚΟΣ ΤΟΥ ΒΡΟΧΟΥ ..."})};
    case -5:
        return NumberedMessage{
            kTitle,
            Lines(
                {"              !! ΘΑ ΔΙΑΓΡΑΦΟΥΝ ΟΛΑ ΤΑ ΑΠΟΤΕΛΕΣΜΑΤΑ ΤΟΥ ΤΡΕΧΟΝΤΟΣ ΦΎΛΛΟΥ  !!              ",
                 "  ",
                 "... Φυσικά, μπορείτε να πάρετε τα Νέα Αποτελέματα, πατώντας το πλήκτρο < Υπολογισμοί > ...",
                 "                             Θέλετε να συνεχίσω με την Διαγραφή ??                       "
                 " "}),
            true, true};
    case -6:
        return NumberedMessage{kTitle, Lines({"... ΕΛΛΙΠΗ ΔΕΔΟΜΕΝΑ, ΙΣΩΣ ΔΕΝ ΕΧΕΤΕ ΚΑΝΕΙ ΥΠΟΛΟΓΙΣΜΟΥΣ ..."})};
    case -7:
        return NumberedMessage{
            kTitle, Lines({"             ... ΕΧΕΤΕ, ΗΔΗ, ΚΑΤΑΧΩΡΗΣΕΙ ΟΚΤΩ ΣΩΜΑΤΑ ...            ", "  ",
                           "... ΠΡΕΠΕΙ ΝΑ ΔΙΑΓΡΑΨΕΤΕ ΚΑΠΟΙΟ, ΓΙΑ ΝΑ ΚΑΤΑΧΩΡΗΣΕΤΕ ΚΑΠΟΙΟ ΑΛΛΟ ..."})};
    case -8: {
        const std::string blanks(82, ' ');
        return NumberedMessage{
            "  ! !   ΠΡΟΣΟΧΗ   ! ! ",
            Lines({"... Το Πρόγραμμα < Microsoft Excel >, ΔΕΝ είναι εγκατεστημένο στο Σύστημα αυτό ...",
                   blanks.c_str(),
                   "               ... ΔΕΝ Μπορείτε να κάνετε Προεπισκόπηση (Preview) ...             "}),
            false, false};
    }
    case -9:
        return NumberedMessage{kTitle,
                               Lines({"!! ΘΑ ΔΙΑΓΡΑΦΕΙ Η ΤΡΕΧΟΥΣΑ (< ΦΩΤΙΣΜΕΝΗ >) ΚΑΤΑΧΩΡΗΣΗ !!", "  ",
                                      "          ... Να συνεχίσω με τη Διαγραφή ? ...          "}),
                               true, true};
    case -10:
        return NumberedMessage{kTitle,
                               Lines({"!! Η ΤΡΕΧΟΥΣΑ ΜΕΛΕΤΗ, ΔΕΝ ΕΧΕΙ < ΣΩΘΕΙ > ΣΕ ΑΡΧΕΙΟ !!", "  ",
                                      "   ... θέλετε να < σωθεί > η Μελέτη σε Αρχείο ? ...  "}),
                               true, true};
    case -11:
        return NumberedMessage{kTitle,
                               Lines({"!! ΘΑ ΔΙΑΓΡΑΦΕΙ ΟΛΟΚΛΗΡΟ ΤΟ ΦΥΛΛΟ ΥΠΟΛΟΓΙΣΜΩΝ !!", "  ",
                                      "      ... Να συνεχίσω με τη Διαγραφή ? ...      "}),
                               true, true};
    case -12:
        return NumberedMessage{kTitle,
                               Lines({"!! ΔΕΝ ΥΠΑΡΧΟΥΝ ΔΕΔΟΜΕΝΑ ΓΙΑ ΤΟ ΤΡΕΧΟΝ ΦΥΛΛΟ ΥΠΟΛΟΓΙΣΜΩΝ !!", "  ",
                                      "        ... Να διαγραφεί το Φύλλο Υπολογισμών ? ...        "}),
                               true, true};
    case -13:
        return NumberedMessage{kTitle, Lines({"...!! Η ΘΕΡΜΟΚΡΑΣΙΑΚΗ ΠΤΩΣΗ ΤΟΥ ΝΕΡΟΥ ΣΤΟ ΚΥΚΛΩΜΑ, ΠΡΕΠΕΙ ΝΑ "
                                              "ΕΙΝΑΙ ΜΕΤΑΞΥ 8°C ΚΑΙ 30°C !!..."})};
    case -14:
        return NumberedMessage{kTitle, Lines({"...!! Η ΘΕΡΜΟΚΡΑΣΙΑ ΕΙΣΟΔΟΥ ΤΟΥ ΝΕΡΟΥ ΣΤΟΝ ΒΡΟΧΟ, ΠΡΕΠΕΙ ΝΑ "
                                              "ΕΙΝΑΙ ΜΕΤΑΞΥ 30°C ΚΑΙ 90°C !!..."})};
    default:
        return std::nullopt;
    }
}

NumberedMessage SizingMethodQuestion() {
    return NumberedMessage{
        "... ΑΛΛΑΓΗ ΜΕΘΟΔΟΥ ΔΙΑΣΤΑΣΙΟΛΟΓΗΣΗΣ ...",
        Lines({"... Τα σώματα όλων των φύλλων της μελέτης διαστασιολογήθηκαν με την άλλη μέθοδο ...",
               "... Τα αποτελέσματα όλων των φύλλων θα διαγραφούν και κάθε βρόχος θα χρειαστεί νέους "
               "Υπολογισμούς ...",
               "                             Θέλετε να αλλάξει η μέθοδος ??"}),
        false, true};
}

NumberedMessage BypassShareRangeMessage() {
    return NumberedMessage{kTitle, Lines({"...!! ΤΟ ΜΕΡΙΔΙΟ ΤΗΣ ΡΟΗΣ ΤΟΥ ΒΡΟΧΟΥ ΠΟΥ ΠΕΡΝΑ ΑΠΟ ΤΑ ΣΩΜΑΤΑ (α), "
                                          "ΠΡΕΠΕΙ ΝΑ ΕΙΝΑΙ ΜΕΤΑΞΥ 0,10 ΚΑΙ 1,00 !!..."})};
}

NumberedMessage SheetDeletionQuestion(bool levelsExist) {
    NumberedMessage m = *UnarMessageText(-11);
    if (levelsExist)
        m.text = Lines({"!! ΘΑ ΔΙΑΓΡΑΦΕΙ ΟΛΟΚΛΗΡΟ ΤΟ ΦΥΛΛΟ ΥΠΟΛΟΓΙΣΜΩΝ !!", "  ",
                        "... ΘΑ ΔΙΑΓΡΑΦΟΥΝ ΕΠΙΣΗΣ ΚΑΙ ΟΙ ΣΤΑΘΜΟΙ (ΟΡΟΦΟΙ) ΤΟΥ ΚΤΙΡΙΟΥ ...",
                        "... ΚΑΙ ΟΙ ΥΠΟΛΟΓΙΣΜΟΙ ΤΩΝ ΚΑΤΑΚΟΡΥΦΩΝ ΣΩΛΗΝΩΝ ...", "  ",
                        "      ... Να συνεχίσω με τη Διαγραφή ? ...      "});
    return m;
}

} // namespace tervan
