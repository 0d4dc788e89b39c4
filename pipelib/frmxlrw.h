// The pipe-data exchange window: writes the editor's current system into a
// workbook, or reads a workbook into a pipe-system file (a new one, or, in
// the stand-alone program, one the user chooses to replace).  Opened
// modally by the editor's "Write/Read XL File" button while a system is
// current; it closes itself after a completed exchange and tells the editor
// which file an import wrote.
#pragma once

#include <QDialog>
#include <filesystem>
#include <string>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;

namespace tervan {

class TubeDocument;

class FrmXL_RW : public QDialog {
    Q_OBJECT
public:
    FrmXL_RW(TubeDocument &doc, QWidget *parent = nullptr);

    // The pipe-system file an import wrote ("" when none).
    const std::string &importedFile() const { return imported_; }

    void CmdGo_Click();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void Opt1_Click();
    void Opt2_Click();
    std::filesystem::path workbookFolder() const;
    std::string XLFile_Save();
    std::string XLFile_Open();
    // false: the window stays open
    bool Write_To_XL(const std::filesystem::path &workbook);
    bool Read_From_XL(const std::filesystem::path &workbook);

    TubeDocument &doc_;
    bool canReplace_;
    std::string replaceFile_; // ReplaceTubeFile
    std::string imported_;

    QFrame *Shape1 = nullptr;
    QRadioButton *Opt1 = nullptr;
    QRadioButton *Opt2 = nullptr;
    QLabel *Label1 = nullptr;
    QComboBox *Combo1 = nullptr;
    QLabel *LblWait = nullptr;
    QPushButton *CmdGo = nullptr;
};

} // namespace tervan
