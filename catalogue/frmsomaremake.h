// The restore window: lists the categories of the backup folder, one row per
// backed-up file, and copies the chosen row's file back into the program
// folder (asking first when a category file of that name is there).  The
// backup copy stays.  Shown modally by the category chooser; restores are
// noted in the document's changes().
#pragma once

#include <QDialog>
#include <vector>

#include "catalogue/categorystore.h"

class QListWidget;
class QPushButton;

namespace tervan {

class CategoryDocument;

class FrmSomaRemake : public QDialog {
    Q_OBJECT
public:
    FrmSomaRemake(CategoryDocument &doc, QWidget *parent);
    ~FrmSomaRemake() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void LstDelSom_Click();
    void CmdGo_Click();

    CategoryDocument &doc_;
    std::vector<CategoryRow> rows_;

    QListWidget *LstDelSom = nullptr;
    QPushButton *CmdGo = nullptr;
};

} // namespace tervan
