// The rename dialog of the pipe-library editor: gives a pipe system a new
// title, written into every entry of its file.  Rows of its list are bound to
// file names, so the system picked is the file renamed.  It stays open for
// further renames and is left by its close box.
#pragma once

#include <QDialog>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tervan {

class TubeDocument;

class FrmChangeName : public QDialog {
    Q_OBJECT
public:
    // Over the editor `parent`, with the system of `fileName` chosen (none
    // when empty).
    FrmChangeName(TubeDocument &doc, const std::string &fileName, QWidget *parent);

    // The file renamed last ("" when none).
    const std::string &renamedFile() const { return renamed_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void fillList(const std::string &select);
    void showOldName();
    void CmdOK_Click();

    TubeDocument &doc_;
    std::string renamed_;
    bool settingKind_ = false;

    QComboBox *CboKind = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *TxtOldName = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *TxtNewName = nullptr;
    QLabel *LblWhat = nullptr;
    QPushButton *CmdOK = nullptr;
};

} // namespace tervan
