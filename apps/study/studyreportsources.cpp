// What the study's report is made of: one snapshot of the study, the
// network and boiler room of this run's calculation in it.
#include <QDate>
#include <QDir>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "apps/study/heatpumppages.h"
#include "apps/study/study.h"
#include "apps/study/studybalancing.h"
#include "apps/study/studyreport.h"
#include "apps/study/studysnapshot.h"
#include "apps/study/studyworkfiles.h"
#include "boilerroom/boilerroomdocument.h"
#include "boilerroom/sectionrows.h"
#include "catalogue/categories.h"
#include "catalogue/categoryexponents.h"
#include "foundation/terminalprogress.h"
#include "foundation/text.h"
#include "heatload/roomloads.h"
#include "heatload/roomsfile.h"
#include "heatload/roomsprintof.h"
#include "levels/floorsums.h"
#include "levels/levelfiles.h"
#include "network/riserinput.h"
#include "network/sections.h"
#include "platform/designerlist.h"
#include "platform/desktop.h"
#include "platform/printsettings.h"
#include "platform/programfolder.h"
#include "platform/qtext.h"
#include "platform/recordfile.h"
#include "platform/savefilequestion.h"
#include "platform/scratchfiles.h"
#include "platform/sidefile.h"
#include "platform/startarguments.h"
#include "platform/usersettings.h"
#include "sheets/sheetstore.h"
#include "sheets/studyfiles.h"
#include "sheets/studysizing.h"

namespace tervan {

StudyReportData ReportDataOf(const StudySnapshot &study, const ReportSettings &settings) {
    StudyReportData d;
    d.designer = settings.designer;
    d.date = settings.date;
    d.units = settings.units;
    d.seps = settings.seps;
    d.program = QStringLiteral("Tervanel, έκδοση %1").arg(QString::fromLatin1(ProgramVersion()));
    d.loops = LoopPagesOf(study.sheets, study.loops, study.categories, study.sizing.sizing, study.exponents);
    d.subject = Q(study.subject());
    d.sizingMethod = study.sizing.sizing.method == SizingMethod::Linear
                         ? QStringLiteral("γραμμική (ισοδύναμο φορτίο = φορτίο · 60 / Δθ)")
                         : QStringLiteral("χαρακτηριστική του σώματος (EN 442, εκθέτης n της κατηγορίας)");
    d.loopTexts.designer = settings.designer;
    d.loopTexts.studyTitle = d.subject;
    d.loopTexts.companyLine = study.print.companyLine;
    d.loopTexts.separators = settings.seps;
    d.levels = study.levelTotals;
    d.bill = MakeBill(study.billSources(settings.seps), settings.units, settings.seps);
    // the move to a heat pump at the entries the study keeps (a refused
    // side file keeps none)
    const HeatPumpInputsRead &kept = study.heatPumpEntries;
    if (kept.refused)
        d.heatPumpRefused = Q(HeatPumpRefusedLine(kept.file, kept.tooLarge));
    if (kept.inputs) {
        const HeatPumpStudy heatPump = HeatPumpStudyOf(study);
        if (!heatPump.bodies.damaged) {
            // the table and the plot the window's pages print
            HeatPumpPrint print =
                HeatPumpPrintOf(heatPump, CheckHeatPump(heatPump, *kept.inputs), settings.seps);
            d.heatPump = std::move(print.table);
            d.heatPumpPlot = std::move(print.plot);
        }
    }
    // the rooms' heat loads, where the study has rooms
    if (study.rooms) {
        if (const std::optional<Building> &b = study.rooms->building; b && HasRooms(*b))
            d.rooms = RoomsPrintOf(*b, RoomLoads(*b, BuildingChecked{}), settings.units, settings.seps);
        else if (study.rooms->refused)
            d.roomsRefused = Q(study.rooms->message);
    }
    if (!study.choices.refused) {
        d.chosenPump = study.choices.choices.pump;
        d.chosenPumpSpeed = study.choices.choices.pumpSpeed;
    }
    if (!study.network)
        return d;

    // the network as its window shows it, and the boiler room sized from
    // its results as the boiler room's window sizes it
    const SnapshotNetwork &snap = *study.network;
    const NetworkResults &res = snap.results;
    ReportNetwork net;
    net.table = snap.table;
    net.results = SectionResultsOf(snap.table, snap.finalSections, res, snap.levels.SingleLevelNetwork);
    net.meanTemp = res.meanWaterTemp;
    net.meanVelocity = res.meanVelocity;
    net.pumpFlow = res.pumpFlow;
    net.pumpHead = res.pumpHead;
    net.valve = ChosenValveSeries(study);
    std::optional<BalancingResult> balanced = StudyBalancing(study, net.valve);
    // the study's one pump duty, for the duty page, the pump part and the
    // boiler room's pages
    net.duty = StudyPumpDuty(study, net.valve, balanced).value_or(PumpDesignDuty{});
    if (balanced)
        net.balancing = std::move(*balanced);
    net.fluid = res.fluidName == "0" ? QString() : Q(TrimBlanks(res.fluidName));
    net.library = QStringLiteral("%1 (%2)").arg(res.pipeLibraryNumber).arg(Q(TrimBlanks(res.pipeMaterial)));
    for (const PipeLibraryEntry &e : snap.libraries.entries)
        if (e.number == res.pipeLibraryNumber)
            net.library = Q(TrimBlanks(e.text)) + QStringLiteral(" (") + Q(TrimBlanks(res.pipeMaterial)) +
                          QStringLiteral(")");
    try {
        RiserSettings riser;
        riser.seps = settings.seps;
        net.riser = BuildRiserDiagram(
            RiserInputOf(snap.levels, snap.table, res, snap.finalSections, study.studySheets()), riser);
    } catch (const std::exception &) {
        net.riser.reset(); // the report tells that the diagram was not drawn
    }
    const PumpDesignDuty duty = net.duty;
    d.network = std::move(net);
    d.pumps = StudyPumpsOf(study, duty);
    if (!study.choices.refused && !study.choices.choices.pump.empty())
        d.pump = d.pumps;

    BoilerRoomInputs in = study.boilerRoomInputs(S(settings.designer), settings.seps);
    in.Duty = duty;
    const EquipmentResult equipment = SizeEquipment(in, StudyWaterOf(study.sheets, study.statistics));
    d.boilerRoom = BoilerPrintoutOf(
        in, equipment, SectionTableOf(snap.boilerSections, in.LevelCount, in.BoilerLevel, settings.seps).rows,
        snap.boilerRoomPicture);
    return d;
}

StudyReportData StudyStages::ReportData(const ReportSettings &settings) const {
    return ReportSource(settings)();
}

std::function<StudyReportData()> StudyStages::ReportSource(const ReportSettings &settings) const {
    // what this run holds is copied now: the files are read when it is
    // called, on whichever thread, whatever the stages do meanwhile
    return [folder = folder_, network = study_.network, handover = handover_, studyFile = StudyFile(),
            settings] {
        const StudySnapshot study =
            TakeStudySnapshot(folder, network, handover, SnapshotFor::Outputs, studyFile);
        if (!study.networkError.empty())
            throw RecordFileError(study.networkError);
        return ReportDataOf(study, settings);
    };
}

} // namespace tervan

namespace tervan {

QString ReportTargetRefusal(const std::filesystem::path &target, const std::filesystem::path &sht,
                            const std::filesystem::path &programFolder) {
    ExportTargets targets;
    targets.programFolder = programFolder;
    targets.keptSubfolders = {kPicturesFolderName};
    targets.isStudyFile = [&](const std::filesystem::path &file) {
        return IsStudyFile(file, sht, programFolder, ComposedStudyWorkFiles());
    };
    const QString name = Q(target.string());
    if (QString refused =
            ExportTargetRefusal(target, targets, SaveTarget::Export, QStringLiteral("το τεύχος"));
        !refused.isEmpty())
        return refused;
    // a target given on the command line, with no dialog that checked it
    std::error_code ec;
    if (std::filesystem::is_directory(target, ec))
        return QStringLiteral("Το «%1» είναι φάκελος: το τεύχος γράφεται σε αρχείο. Δώστε όνομα αρχείου.")
            .arg(name);
    const std::filesystem::path absolute = std::filesystem::absolute(target, ec);
    const std::filesystem::path resolved =
        ec ? std::filesystem::path() : std::filesystem::weakly_canonical(absolute, ec);
    const std::filesystem::path folder =
        ec || resolved.empty() ? std::filesystem::path() : resolved.parent_path();
    if (folder.empty() || !std::filesystem::is_directory(folder, ec))
        return QStringLiteral("Ο φάκελος του αρχείου «%1» δεν υπάρχει.").arg(name);
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return QStringLiteral("Ο φάκελος του αρχείου «%1» δεν γράφεται: δώστε αρχείο άλλου φακέλου.")
            .arg(name);
    return {};
}

namespace {

namespace fs = std::filesystem;

// What the report takes of the program folder besides the shipped data,
// and the most bytes of each.
enum class Taken { Not, Category, SideFile, Settings };
// A category of more types than any body list holds (about 12.000).
constexpr std::uintmax_t kMostCategoryBytes = 4u << 20;

Taken TakenByReport(const std::string &name) {
    if (name.empty() || name[0] == '.')
        return Taken::Not;
    if (name.size() > 4 && name.ends_with(".ths"))
        return Taken::Category;
    if (name == kCategoryExponentsFile)
        return Taken::SideFile;
    if (name == "tervanel.ini")
        return Taken::Settings;
    return Taken::Not;
}

// Copies at most `most` bytes of the regular file `from` into `to` (made
// new); false, and no `to`, when `from` cannot be read whole so far.  A
// file that is no longer a regular file (a pipe put in its place) is not
// waited on.
bool CopyAtMost(const fs::path &from, const fs::path &to, std::uintmax_t most) {
    const int in = ::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (in < 0)
        return false;
    struct stat st {};
    bool copied = ::fstat(in, &st) == 0 && S_ISREG(st.st_mode);
    if (copied) {
        std::ofstream out(to, std::ios::binary | std::ios::trunc);
        std::vector<char> buffer(1u << 16);
        while (copied && most > 0) {
            const ssize_t got = ::read(in, buffer.data(), std::min<std::uintmax_t>(buffer.size(), most));
            if (got == 0)
                break;
            if (got < 0) {
                copied = errno == EINTR;
                continue;
            }
            out.write(buffer.data(), got);
            most -= static_cast<std::uintmax_t>(got);
        }
        out.flush();
        copied = copied && static_cast<bool>(out);
    }
    ::close(in);
    if (!copied) {
        std::error_code ec;
        fs::remove(to, ec);
    }
    return copied;
}

// The program folder's files the report takes, copied into `work` within
// their bounds: a side file larger than a side file may be is copied one
// byte past its bound, which its reader refuses as it refuses the whole
// (the window's way); a category or a settings file past its bound is left
// out and told.  Returns what the user is told (Greek lines).
QStringList CopyReportSources(const fs::path &programFolder, const fs::path &work) {
    QStringList told;
    std::error_code ec;
    for (fs::directory_iterator it(programFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const Taken taken = TakenByReport(name);
        std::error_code fec;
        if (taken == Taken::Not || !it->is_regular_file(fec))
            continue;
        const std::uintmax_t size = fs::file_size(it->path(), fec);
        if (fec)
            continue;
        const std::uintmax_t most = taken == Taken::Category ? kMostCategoryBytes : kMostSideFileBytes;
        if (size > most && taken == Taken::Category) {
            told << QStringLiteral("Η κατηγορία «%1» είναι μεγαλύτερη από κάθε κατηγορία σωμάτων και δεν "
                                   "διαβάστηκε: τα φύλλα της δεν ονομάζουν κατηγορία.")
                        .arg(Q(name));
            continue;
        }
        if (size > most && taken == Taken::Settings) {
            told << QStringLiteral(
                        "Το αρχείο ρυθμίσεων «%1» είναι μεγαλύτερο από κάθε αρχείο ρυθμίσεων και δεν "
                        "διαβάστηκε: το τεύχος γράφεται με τις αρχικές ρυθμίσεις.")
                        .arg(Q(name));
            continue;
        }
        if (!CopyAtMost(it->path(), work / name, std::min(size, most + 1)))
            told << QStringLiteral(
                        "Το αρχείο «%1» του προγράμματος δεν διαβάζεται: το τεύχος γράφεται χωρίς αυτό.")
                        .arg(Q(name));
    }
    return told;
}

// «· φύλλα 1, 3 για νέο υπολογισμό» (a count past a few sheets); empty for
// none.
QString MarkedSheetsNote(const std::vector<std::int16_t> &sheets) {
    if (sheets.empty())
        return {};
    QStringList numbers;
    for (std::int16_t s : sheets)
        numbers << QString::number(s);
    return QStringLiteral("· %1 για νέο υπολογισμό")
        .arg(sheets.size() > 6 ? QStringLiteral("%1 φύλλα").arg(sheets.size())
                               : QStringLiteral("φύλλα ") + numbers.join(QStringLiteral(", ")));
}

void TellOnStandardError(const QString &text) {
    const QString lines = QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    std::fputs(("tervanel: " + lines.toStdString() + "\n").c_str(), stderr);
}

} // namespace

int WriteSavedStudyReport(const std::filesystem::path &sht, const std::filesystem::path &pdf,
                          const std::filesystem::path &programFolder, const std::filesystem::path &seedDir,
                          QString &error, std::ostream *progress) {
    namespace fs = std::filesystem;
    const QString study = Q(sht.string());
    const StudyWorkFiles &files = ComposedStudyWorkFiles();
    if (const QString refused = ReportTargetRefusal(pdf, sht, programFolder); !refused.isEmpty()) {
        error = refused;
        return 1;
    }
    // the study is read in a private folder of this run; those of runs
    // that were killed are swept first
    const WorkFolder work(fs::path(S(QStandardPaths::writableLocation(QStandardPaths::TempLocation))),
                          kReportWorkFolderPrefix);
    if (!work.valid()) {
        error = QStringLiteral("Δεν έγινε προσωρινός φάκελος: ") + Q(work.error());
        return 1;
    }
    const fs::path folder = work.path();
    try {
        // the shipped data, then what the report takes of the user's own
        // (the categories, their exponents, the settings), never the open
        // study's work files; a folder with categories of its own has only
        // those, as the window lists them
        const bool ownCategories = !ListCategoryFiles(programFolder).empty();
        SeedProgramFolder(folder, seedDir, [ownCategories](const std::string &name) {
            return !ownCategories || TakenByReport(fs::path(name).filename().string()) != Taken::Category;
        });
        const QStringList left = CopyReportSources(programFolder, folder);
        std::error_code ec;
        if (!fs::is_regular_file(sht, ec)) {
            error = QStringLiteral("Η μελέτη «%1» δεν βρέθηκε.").arg(study);
            return 1;
        }
        const StudyOpenResult opened = OpenStudy(folder, sht, files);
        if (opened.fault != StudySetFault::None) {
            error = opened.fault == StudySetFault::Missing
                        ? QStringLiteral("Η μελέτη «%1» δεν διαβάζεται.").arg(study)
                    : opened.fault == StudySetFault::BadLoads
                        ? QStringLiteral("Το αρχείο «%1» της μελέτης είναι κατεστραμμένο: ένα φορτίο σώματος "
                                         "δεν είναι αριθμός φορτίου.")
                              .arg(Q(StudySetFile(sht, kLoopsExtension).filename().string()))
                        : QStringLiteral("Τα αρχεία της μελέτης «%1» είναι κατεστραμμένα.").arg(study);
            return 1;
        }
        for (const QString &line : left)
            TellOnStandardError(line);
        // the rooms kept beside the set, where the open did not bring them
        // (within their bound: a larger file is copied one byte past it, which
        // its reader refuses as too large)
        fs::path roomsSet = sht;
        roomsSet.replace_extension(kRoomsExtension);
        if (!fs::exists(folder / kRoomsFile, ec) && fs::is_regular_file(roomsSet, ec))
            CopyAtMost(roomsSet, folder / kRoomsFile, kMostRoomsFileBytes + 1);
        // the categories' exponents followed, as the main window follows
        // them at the open: the sheets sized with another are marked
        const ExponentsFollowed followed = FollowCategoryExponents(folder);
        ReportSettings settings;
        settings.designer = Q(DesignerChoice().DefaultDesignerText);
        settings.date = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
        settings.units = LoadPowerUnits(folder);
        settings.seps = SystemSeparators();
        StudyReportData data =
            ReportDataOf(TakeStudySnapshot(folder, {}, {}, SnapshotFor::Outputs, sht), settings);
        // what the open found of the rule the sheets were sized with: in the
        // window's words on standard error, in a line of the design data
        QStringList found;
        if (opened.sizing.refused) {
            // a damaged side file: the classic rule, as the program opens it
            TellOnStandardError(Q(opened.sizing.message + SheetsMarkedText(opened.marked)));
            found << QStringLiteral("το «%1» δεν διαβάστηκε%2")
                         .arg(Q(StudySizingFileOf(sht).filename().string()), MarkedSheetsNote(opened.marked));
        }
        if (!followed.message.empty()) {
            TellOnStandardError(Q(followed.message));
            QStringList changed;
            for (const ExponentChange &c : followed.changed)
                changed << QStringLiteral("n κατηγορίας %1: %2 → %3")
                               .arg(c.category)
                               .arg(Q(FormatFixed(c.before, 2, settings.seps)),
                                    Q(FormatFixed(c.after, 2, settings.seps)));
            found << changed.join(QStringLiteral(", ")) + MarkedSheetsNote(followed.marked);
        }
        data.sizingNote = found.join(QStringLiteral("· "));
        if (!data.heatPumpRefused.isEmpty()) // told, as its part tells it
            TellOnStandardError(data.heatPumpRefused);
        if (!data.roomsRefused.isEmpty())
            TellOnStandardError(data.roomsRefused);
        const StudyReport report(data);
        // the pages as they are drawn, where the caller wants them
        TerminalProgress shown(progress, "tervanel: ");
        error = WriteReportPdf(pdf, report.job(), [&shown](int page, int pages) {
                    shown.page(page, pages);
                    return true;
                }).error;
    } catch (const std::exception &e) {
        error = QStringLiteral("Η μελέτη «%1» δεν διαβάζεται: %2").arg(study, Q(e.what()));
        return 1;
    }
    return error.isEmpty() ? 0 : 1;
}

} // namespace tervan
