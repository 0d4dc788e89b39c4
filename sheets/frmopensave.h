// The study list: the saved studies of the study folder by title, rebuilt
// into "Studies.std" each time the window opens.  The window only chooses;
// the main window opens what was chosen.
#pragma once

#include <QDialog>
#include <filesystem>
#include <vector>

#include "sheets/studyfiles.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace tervan {

class FrmOpenSave_M : public QDialog {
    Q_OBJECT
public:
    enum class Result { None, Open, Classic };

    FrmOpenSave_M(const std::filesystem::path &programFolder, const StudyWorkFiles &files,
                  QWidget *parent = nullptr);

    Result result() const { return result_; }
    // The ".sht" file chosen (Result::Open).
    const std::filesystem::path &chosenFile() const { return chosen_; }
    const std::vector<StudyRecord> &studies() const { return studies_; }
    // An interrupted save of the study folder the listing finished first
    // (the main window tells of a marker set aside).
    const CommitRecovery &recovery() const { return recovery_; }

    QListWidget *LstStudies = nullptr;
    QPushButton *CmdOpenSave = nullptr;
    QPushButton *CmdClassic = nullptr;
    QLabel *LblNumber = nullptr;
    QLabel *LblFileName = nullptr;
    QLabel *LblFilePath = nullptr;
    QLabel *LblFileDate = nullptr;
    QLabel *LblFileTime = nullptr;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void LstStudies_Click();
    void CmdOpenSave_Click();
    void CmdClassic_Click();

    std::filesystem::path folder_;
    std::vector<StudyRecord> studies_;
    std::vector<std::filesystem::path> files_; // full paths, in list order
    Result result_ = Result::None;
    std::filesystem::path chosen_;
    CommitRecovery recovery_;
};

} // namespace tervan
