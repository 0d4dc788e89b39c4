#include "platform/codepagefilter.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>

#include "platform/cp1253.h"
#include "platform/messagebox.h"
#include "platform/qtext.h"

namespace tervan {

QString KeptInCodePage(const QString &text, QString *refused) {
    const cp1253::FoldedText folded = cp1253::FoldToCodePage(S(text));
    if (refused)
        *refused =
            QString::fromUcs4(folded.refusedAll.data(), static_cast<qsizetype>(folded.refusedAll.size()));
    return folded.changed ? Q(folded.text) : text;
}

void TellNotKept(QWidget *parent, const QString &refused) {
    QStringList named;
    for (const char32_t c : refused.toUcs4())
        named << QStringLiteral("«") + QString::fromUcs4(&c, 1) + QStringLiteral("»");
    const QString what =
        named.size() == 1
            ? QStringLiteral("Ο χαρακτήρας %1 δεν γράφεται στα αρχεία της μελέτης και δεν καταχωρήθηκε.")
            : QStringLiteral("Οι χαρακτήρες %1 δεν γράφονται στα αρχεία της μελέτης και δεν καταχωρήθηκαν.");
    ShowMessage(
        parent, QStringLiteral(" !!  Π Ρ Ο Σ Ο Χ Η  !! "),
        what.arg(named.join(QStringLiteral(", "))) +
            QStringLiteral("\rΤα αρχεία κρατούν τα ελληνικά (μονοτονικά) και τα λατινικά γράμματα, τα "
                           "ψηφία και τα συνήθη σημεία."),
        MsgIcon::Warning, MsgButtons::Ok, 1);
}

CodePageValidator::CodePageValidator(QWidget *box) : QValidator(box), box_(box) {}

QValidator::State CodePageValidator::validate(QString &input, int &pos) const {
    QString refused;
    const QString kept = KeptInCodePage(input, &refused);
    if (kept.size() != input.size() || kept != input) {
        pos = static_cast<int>(KeptInCodePage(input.left(pos)).size());
        input = kept;
    }
    if (!refused.isEmpty() && !telling_) {
        // told once the key (or the paste) has been taken, not inside it
        telling_ = true;
        QPointer<QWidget> box(box_);
        QMetaObject::invokeMethod(
            const_cast<CodePageValidator *>(this),
            [this, box, refused] {
                TellNotKept(box ? box->window() : nullptr, refused);
                telling_ = false;
            },
            Qt::QueuedConnection);
    }
    return Acceptable;
}

void KeepInCodePage(QLineEdit *box) {
    box->setValidator(new CodePageValidator(box));
}

void KeepInCodePage(QComboBox *box) {
    box->setValidator(new CodePageValidator(box));
}

} // namespace tervan
