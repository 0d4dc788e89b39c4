// What the study's report is made of: one snapshot of the study, the
// network and boiler room of this run's calculation in it.
#include <QDate>
#include <QDir>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>

#include "apps/study/heatpumppages.h"
#include "apps/study/study.h"
#include "apps/study/studybalancing.h"
#include "apps/study/studyreport.h"
#include "apps/study/studysnapshot.h"
#include "apps/study/studyworkfiles.h"
#include "boilerroom/boilerroomdocument.h"
#include "boilerroom/sectionrows.h"
#include "catalogue/categories.h"
#include "foundation/terminalprogress.h"
#include "foundation/text.h"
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
#include "platform/scratchfiles.h"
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
    const HeatPumpInputsRead kept = ReadStudyHeatPumpInputs(study.folder, settings.studyFile);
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
        BoilerRoomPicture(study.folder, in));
    return d;
}

StudyReportData StudyStages::ReportData(const ReportSettings &settings) const {
    const StudySnapshot study = Snapshot();
    if (!study.networkError.empty())
        throw RecordFileError(study.networkError);
    return ReportDataOf(study, settings);
}

} // namespace tervan

namespace tervan {

QString ReportOverStudyText(const std::filesystem::path &target) {
    return QStringLiteral("Το αρχείο «%1» είναι αρχείο της μελέτης: το τεύχος δεν γράφεται πάνω του. "
                          "Δώστε άλλο όνομα αρχείου.")
        .arg(Q(target.string()));
}

QString ExportOverStudyText(const std::filesystem::path &target) {
    return QStringLiteral("Το αρχείο «%1» είναι αρχείο της μελέτης: δεν γράφεται πάνω του. "
                          "Δώστε άλλο όνομα αρχείου.")
        .arg(Q(target.string()));
}

int WriteSavedStudyReport(const std::filesystem::path &sht, const std::filesystem::path &pdf,
                          const std::filesystem::path &programFolder, const std::filesystem::path &seedDir,
                          QString &error, std::ostream *progress) {
    namespace fs = std::filesystem;
    const QString study = Q(sht.string());
    const StudyWorkFiles &files = ComposedStudyWorkFiles();
    if (IsStudyFile(pdf, sht, programFolder, files)) {
        error = ReportOverStudyText(pdf);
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
        // the shipped data, then the user's own (the categories, the pipe
        // systems, the settings), never the open study's work files
        SeedProgramFolder(folder, seedDir);
        std::error_code ec;
        if (fs::is_directory(programFolder, ec))
            for (const fs::directory_entry &e : fs::directory_iterator(programFolder, ec)) {
                const std::string name = e.path().filename().string();
                const std::string own = name.starts_with('~') ? name.substr(1) : name; // and its scratch copy
                if (!e.is_regular_file(ec) ||
                    std::find(files.all.begin(), files.all.end(), own) != files.all.end())
                    continue;
                fs::copy_file(e.path(), folder / name, fs::copy_options::overwrite_existing, ec);
            }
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
        ReportSettings settings;
        settings.studyFile = sht;
        settings.designer = Q(DesignerChoice().DefaultDesignerText);
        settings.date = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
        settings.units = LoadPowerUnits(folder);
        settings.seps = SystemSeparators();
        StudyReportData data = ReportDataOf(TakeStudySnapshot(folder), settings);
        if (opened.sizing.refused) {
            // a damaged side file: the classic rule, as the program opens it, told
            const QString told = Q(opened.sizing.message + SheetsMarkedText(opened.marked))
                                     .replace(QLatin1Char('\r'), QLatin1Char('\n'));
            std::fputs(("tervanel: " + told.toStdString() + "\n").c_str(), stderr);
            data.sizingMethod +=
                QStringLiteral(" — το αρχείο «%1» της μεθόδου είναι κατεστραμμένο και δεν "
                               "διαβάστηκε· τα φύλλα δεν έχουν υπολογιστεί με αυτή τη μέθοδο")
                    .arg(Q(StudySizingFileOf(sht).filename().string()));
        }
        if (!data.heatPumpRefused.isEmpty()) // told, as its part tells it
            std::fputs(("tervanel: " + data.heatPumpRefused.toStdString() + "\n").c_str(), stderr);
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
