// Qt's own dialogs and menus as the programs open them, read the way a user
// reads them: every title, label, button, box item, header, tool tip and
// menu entry must be Greek.  Latin words allowed are the names of paper
// standards, PDF and the like, units, file names and folders.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <memory>

#include "platform/messagebox.h"
#include "platform/printerchoice.h"
#include "tests/support/guitest.h"

using namespace tervan;
using namespace tervan::test;

namespace {

QString Where(const QObject *o) {
    const QString name = o->objectName();
    return QString::fromLatin1(o->metaObject()->className()) +
           (name.isEmpty() ? QString() : QStringLiteral(" «%1»").arg(name));
}

// Every text `top` shows or can show: its title, then for each control its
// text, items, headers and tool tip, the places of a file dialog's side
// list, and the entries of its menus (the actions the window owns).
QStringList ShownTexts(QWidget *top) {
    QStringList out;
    auto add = [&out](const QObject *o, const QString &text) {
        if (!text.trimmed().isEmpty())
            out << Where(o) + QStringLiteral(": ") + text;
    };
    add(top, top->windowTitle());
    QList<QWidget *> widgets = top->findChildren<QWidget *>();
    widgets.prepend(top);
    for (QWidget *w : widgets) {
        add(w, w->toolTip());
        if (auto *label = qobject_cast<QLabel *>(w))
            add(w, label->text());
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            add(w, button->text());
        else if (auto *group = qobject_cast<QGroupBox *>(w))
            add(w, group->title());
        else if (auto *box = qobject_cast<QLineEdit *>(w))
            add(w, box->placeholderText());
        if (auto *combo = qobject_cast<QComboBox *>(w))
            for (int i = 0; i < combo->count(); ++i)
                add(w, combo->itemText(i));
        if (auto *tabs = qobject_cast<QTabBar *>(w))
            for (int i = 0; i < tabs->count(); ++i) {
                add(w, tabs->tabText(i));
                add(w, tabs->tabToolTip(i));
            }
        if (auto *places = qobject_cast<QListView *>(w);
            places && places->objectName() == QStringLiteral("sidebar") && places->model())
            for (int i = 0; i < places->model()->rowCount(); ++i)
                if (places->model()->index(i, 0).data(Qt::ToolTipRole).toString().isEmpty())
                    add(w, places->model()->index(i, 0).data().toString()); // a folder is named by its path
        if (auto *header = qobject_cast<QHeaderView *>(w); header && header->model())
            for (int i = 0; i < header->count(); ++i)
                if (!header->isSectionHidden(i))
                    add(w, header->model()->headerData(i, header->orientation()).toString());
    }
    for (QAction *a : top->findChildren<QAction *>()) {
        add(a, a->text());
        add(a, a->toolTip());
    }
    return out;
}

// The Latin words of `texts` that are not allowed: `exact` are whole texts
// of the test's own (file names, folders, the programs' filters) that are
// taken out first; accelerator marks are ignored.
QStringList EnglishIn(const QStringList &texts, const QStringList &exact = {}) {
    static const QSet<QString> allowed = {
        // formats, systems and units
        QStringLiteral("PDF"), QStringLiteral("CUPS"), QStringLiteral("mm"), QStringLiteral("cm"),
        QStringLiteral("pt"), QStringLiteral("in"), QStringLiteral("DD"), QStringLiteral("CC"),
        // the paper standards' own names
        QStringLiteral("ANSI"), QStringLiteral("JIS"), QStringLiteral("PRC"), QStringLiteral("US"),
        QStringLiteral("DL"), QStringLiteral("Letter"), QStringLiteral("Legal"), QStringLiteral("Executive"),
        QStringLiteral("Folio"), QStringLiteral("Ledger"), QStringLiteral("Tabloid"),
        QStringLiteral("Quarto"), QStringLiteral("Statement"), QStringLiteral("Note"),
        QStringLiteral("Super"), QStringLiteral("Extra"), QStringLiteral("Plus"), QStringLiteral("Small"),
        QStringLiteral("Monarch"), QStringLiteral("Chou"), QStringLiteral("Kaku"), QStringLiteral("You"),
        QStringLiteral("Personal")};
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]{2,}"));
    QStringList found;
    for (const QString &text : texts) {
        QString rest = text.mid(text.indexOf(QStringLiteral(": ")) + 2); // past the control's name
        rest = rest.section(QLatin1Char('\t'), 0, 0); // a menu entry's keys, as the keyboard names them
        rest.remove(QLatin1Char('&'));
        for (const QString &e : exact)
            rest.remove(e);
        for (const auto &m : latin.globalMatch(rest))
            if (!allowed.contains(m.captured())) {
                found << text;
                break;
            }
    }
    return found;
}

// The folders of `path` as names (the file dialog shows them in its lists).
QStringList FolderNames(const QString &path) {
    return QDir::cleanPath(path).split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

// Reads the context menu once it is open (the texts of its entries) and
// closes it; gives up when told to stop.
struct MenuRead {
    QStringList texts;
    bool stop = false;
};

void ReadMenu(std::shared_ptr<MenuRead> read, int tries) {
    if (read->stop)
        return;
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (!menu) {
        if (tries > 0)
            QTimer::singleShot(10, [read, tries] { ReadMenu(read, tries - 1); });
        return;
    }
    for (QAction *a : menu->actions())
        if (!a->isSeparator())
            read->texts << Where(menu) + QStringLiteral(": ") + a->text();
    menu->close();
}

// Opens the context menu of `w` at `at` as a right click does and returns
// the texts of its entries (none when no menu opens).  Some menus wait for
// the choice (read by the timer), others pop up and return at once.
QStringList ContextMenuTexts(QWidget *w, const QPoint &at = QPoint(5, 5)) {
    auto read = std::make_shared<MenuRead>();
    QTimer::singleShot(0, [read] { ReadMenu(read, 50); });
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, w->mapToGlobal(at));
    QApplication::sendEvent(w, &event);
    if (read->texts.isEmpty())
        ReadMenu(read, 0); // a menu that pops up without waiting for its choice
    read->stop = true;
    return read->texts;
}

// Clicks the button of a modal window that reads `text`; when it has none
// the window is closed and false comes back.
bool ClickButtonText(QWidget *modal, const QString &text) {
    for (auto *b : modal->findChildren<QAbstractButton *>())
        if (b->text() == text) {
            b->click();
            return true;
        }
    closeModal(modal);
    return false;
}

// The accepting button of a file dialog (Open or Save).
QAbstractButton *AcceptButton(QFileDialog *dialog) {
    auto *box = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    if (!box)
        return nullptr;
    for (auto *b : box->buttons())
        if (box->buttonRole(b) == QDialogButtonBox::AcceptRole)
            return b;
    return nullptr;
}

// A file dialog set up as the programs set theirs up.
void SetUpLikeThePrograms(QFileDialog &dialog, QFileDialog::AcceptMode mode) {
    dialog.setObjectName(QStringLiteral("CommonDialog1"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
}

const QString kFilter = QStringLiteral("Special Files (*.ths)"); // the programs' own filter text

} // namespace

class TstQtGreek : public QObject {
    Q_OBJECT

private slots:
    // The save dialog, its list in both views, its menus, and the question
    // when the name is taken: "No" keeps the dialog open, "Yes" takes the file.
    void saveDialogAndTheReplaceQuestion() {
        QTemporaryDir dir;
        const QString taken = QStringLiteral("μελέτη.ths");
        {
            QFile f(dir.filePath(taken));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QWidget owner;
        owner.show();
        QFileDialog dialog(&owner, QString(), dir.path(), kFilter);
        SetUpLikeThePrograms(dialog, QFileDialog::AcceptSave);

        QStringList texts;
        QString asked, askTitle;
        bool stayedOpen = false, askedAgain = false;
        onNextModal([&](QWidget *w) {
            MODAL_CHILD(list, w, QListView, QStringLiteral("listView"));
            MODAL_CHILD(detail, w, QToolButton, QStringLiteral("detailModeButton"));
            MODAL_CHILD(name, w, QLineEdit, QStringLiteral("fileNameEdit"));
            texts << ShownTexts(w) << ContextMenuTexts(list->viewport());
            QTest::mouseClick(detail, Qt::LeftButton);
            MODAL_CHILD(tree, w, QTreeView, QStringLiteral("treeView"));
            texts << ShownTexts(w) << ContextMenuTexts(tree->header()->viewport()) << ContextMenuTexts(name);

            typeIntoBox(name, taken);
            QAbstractButton *save = AcceptButton(&dialog);
            if (!save)
                return closeModal(w);
            onNextModal([&](QWidget *ask) {
                texts << ShownTexts(ask);
                if (auto *box = qobject_cast<QMessageBox *>(ask))
                    asked = box->text();
                askTitle = ask->windowTitle();
                ClickButtonText(ask, QStringLiteral("Ό&χι"));
            });
            QTest::mouseClick(save, Qt::LeftButton);
            stayedOpen = dialog.isVisible();
            onNextModal([&](QWidget *ask) {
                askedAgain = true;
                if (!ClickButtonText(ask, QStringLiteral("&Ναι")))
                    QTimer::singleShot(0, &dialog, &QDialog::reject); // no Greek "Yes": end here
            });
            QTest::mouseClick(save, Qt::LeftButton);
        });
        QCOMPARE(ExecDialog(dialog), int(QDialog::Accepted));

        QCOMPARE(dialog.windowTitle(), QStringLiteral("Αποθήκευση ως"));
        QCOMPARE(asked, QStringLiteral("Το %1 υπάρχει ήδη.\nΘέλετε να αντικατασταθεί;").arg(taken));
        QCOMPARE(askTitle, QStringLiteral("Αποθήκευση ως"));
        QVERIFY(stayedOpen);
        QVERIFY(askedAgain);
        QCOMPARE(dialog.selectedFiles(), QStringList{dir.filePath(taken)});
        const QStringList english = EnglishIn(texts, QStringList{kFilter, taken} + FolderNames(dir.path()) +
                                                         FolderNames(QDir::homePath()));
        QVERIFY2(english.isEmpty(), qPrintable(english.join(QLatin1Char('\n'))));
    }

    // The open dialog, its side list of places and its menus.
    void openDialog() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("φάκελος")));
        QWidget owner;
        owner.show();
        QFileDialog dialog(&owner, QString(), dir.path(), kFilter);
        SetUpLikeThePrograms(dialog, QFileDialog::AcceptOpen);

        QStringList texts;
        onNextModal([&](QWidget *w) {
            MODAL_CHILD(list, w, QListView, QStringLiteral("listView"));
            MODAL_CHILD(places, w, QListView, QStringLiteral("sidebar"));
            texts << ShownTexts(w) << ContextMenuTexts(list->viewport())
                  << ContextMenuTexts(places->viewport());
            closeModal(w);
        });
        QCOMPARE(ExecDialog(dialog), int(QDialog::Rejected));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Άνοιγμα"));
        const QStringList english =
            EnglishIn(texts, QStringList{kFilter} + FolderNames(dir.path()) + FolderNames(QDir::homePath()));
        QVERIFY2(english.isEmpty(), qPrintable(english.join(QLatin1Char('\n'))));
    }

    // The print dialog as the programs open it (with no printer installed,
    // after the question whether to print to a PDF file), with its options
    // shown, its file chooser and its printer-properties dialog.
    void printDialogAndItsProperties() {
        QWidget owner;
        owner.show();
        QPrinter printer;

        QStringList texts;
        QString title, fileTitle;
        bool propertiesSeen = false;
        auto inDialog = [&](QWidget *w) {
            title = w->windowTitle();
            texts << ShownTexts(w);
            auto *buttons = w->findChild<QDialogButtonBox *>();
            if (buttons)
                for (auto *b : buttons->buttons())
                    if (buttons->buttonRole(b) == QDialogButtonBox::ActionRole)
                        QTest::mouseClick(b, Qt::LeftButton); // the options
            texts << ShownTexts(w);
            if (auto *file = w->findChild<QLineEdit *>(QStringLiteral("filename")))
                texts << ContextMenuTexts(file);
            if (auto *browse = w->findChild<QToolButton *>(QStringLiteral("fileBrowser"))) {
                onNextModal([&](QWidget *f) {
                    fileTitle = f->windowTitle();
                    texts << ShownTexts(f);
                    closeModal(f);
                });
                QTest::mouseClick(browse, Qt::LeftButton); // the file to print to
            }
            auto *properties = w->findChild<QPushButton *>(QStringLiteral("properties"));
            if (properties && properties->isEnabled()) {
                onNextModal([&](QWidget *p) {
                    propertiesSeen = true;
                    texts << ShownTexts(p);
                    closeModal(p);
                });
                QTest::mouseClick(properties, Qt::LeftButton);
            }
            closeModal(w);
        };
        onNextModal([&](QWidget *w) {
            if (qobject_cast<QMessageBox *>(w)) {
                onModalNamed(QStringLiteral("PrintDialog"), inDialog);
                ClickButtonText(w, kYesText);
            } else {
                inDialog(w);
            }
        });
        QCOMPARE(ChoosePrinter(&owner, printer, QStringLiteral("σελίδες.pdf")), PrinterChoice::Cancelled);
        QCOMPARE(title, QStringLiteral("Εκτύπωση"));
        QCOMPARE(fileTitle, QStringLiteral("Εκτύπωση σε αρχείο ..."));
        QVERIFY(propertiesSeen);

        QStringList exact = FolderNames(QDir::homePath());
        for (const QString &p : InstalledPrinters())
            exact << p;
        const QStringList english = EnglishIn(texts, exact);
        QVERIFY2(english.isEmpty(), qPrintable(english.join(QLatin1Char('\n'))));
    }

    // The context menus of the edit boxes: one-line, and many-line both
    // editable and read-only.
    void editMenus() {
        QWidget window;
        auto *line = new QLineEdit(QStringLiteral("κείμενο"), &window);
        auto *text = new QTextEdit(&window);
        text->setPlainText(QStringLiteral("κείμενο"));
        auto *shown = new QTextEdit(&window);
        shown->setPlainText(QStringLiteral("κείμενο"));
        shown->setReadOnly(true);
        shown->move(0, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const QStringList lineMenu = ContextMenuTexts(line);
        QVERIFY(lineMenu.size() >= 7); // undo, redo, cut, copy, paste, delete, select all
        QStringList texts = lineMenu;
        texts << ContextMenuTexts(text->viewport()) << ContextMenuTexts(shown->viewport());
        QVERIFY(texts.size() > 7);
        const QStringList english = EnglishIn(texts);
        QVERIFY2(english.isEmpty(), qPrintable(english.join(QLatin1Char('\n'))));
    }

    // Every standard button Qt can put in a dialog.
    void standardButtons() {
        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes |
                             QDialogButtonBox::No | QDialogButtonBox::Open | QDialogButtonBox::Save |
                             QDialogButtonBox::Close | QDialogButtonBox::Apply | QDialogButtonBox::Help |
                             QDialogButtonBox::Discard | QDialogButtonBox::Reset |
                             QDialogButtonBox::RestoreDefaults | QDialogButtonBox::Abort |
                             QDialogButtonBox::Retry | QDialogButtonBox::Ignore | QDialogButtonBox::YesToAll |
                             QDialogButtonBox::NoToAll | QDialogButtonBox::SaveAll);
        QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Ακύρωση"));
        QStringList texts;
        for (auto *b : box.buttons())
            texts << QStringLiteral("button: ") + b->text();
        QCOMPARE(texts.size(), 18);
        const QStringList english = EnglishIn(texts);
        QVERIFY2(english.isEmpty(), qPrintable(english.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TstQtGreek)
#include "tst_qtgreek.moc"
