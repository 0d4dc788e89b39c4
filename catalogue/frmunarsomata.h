// The category chooser: lists the category files of the program folder, one
// row per file, and either hands the chosen file back (select mode) or moves
// it into the backup folder (delete mode).  Its restore button opens the
// restore window.
//
// Shown modally by the category editor over the editor's document; the
// choice comes back through chosenFile(), deletions and restores are noted
// in the document's changes().
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "catalogue/categoryexponents.h"
#include "catalogue/categorystore.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace tervan {

class CategoryDocument;

class FrmUnarSomata : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Select, Delete };

    FrmUnarSomata(CategoryDocument &doc, Mode mode, QWidget *parent);
    ~FrmUnarSomata() override;

    // Select mode: the file chosen (a name within the program folder), empty
    // when the window was closed without a choice.
    const std::string &chosenFile() const { return chosen_; }

    // Lists the category files again (row n stands for file n).
    void BuildList();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void LstSomaType_Click();
    void CmdSelect_Click();
    void CmdRemake_Click();
    void deleteChosen();

    CategoryDocument &doc_;
    Mode mode_;
    std::vector<CategoryRow> rows_;
    std::string chosen_;

    QListWidget *LstSomaType = nullptr;
    QLabel *LblFileName = nullptr;
    QLabel *LblExponent = nullptr; // the exponent n of the category on the list's cursor
    CategoryExponents exponents_;
    QPushButton *CmdSelect = nullptr;
    QPushButton *CmdRemake = nullptr;
};

} // namespace tervan
