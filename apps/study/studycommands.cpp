#include "apps/study/studycommands.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QWidget>

#include "apps/study/study.h"
#include "platform/desktop.h"
#include "platform/messagebox.h"
#include "platform/qtext.h"
#include "platform/usersettings.h"

namespace tervan {

QList<QAction *> AddStudyCommands(QWidget &window, const StudyStages &stages,
                                  const std::filesystem::path &folder) {
    QList<QAction *> actions;
    auto *bill = new QAction(QStringLiteral("ΠΡΟΜΕΤΡΗΣΗ ΥΛΙΚΩΝ..."), &window);
    bill->setObjectName(QStringLiteral("ActBillOfQuantities"));
    bill->setShortcut(QKeySequence(Qt::Key_F8));
    bill->setShortcutContext(Qt::WindowShortcut);
    window.addAction(bill);
    actions << bill;

    auto *separator = new QAction(&window);
    separator->setSeparator(true);
    window.addAction(separator);

    auto *group = new QActionGroup(&window);
    const PowerUnits chosen = LoadPowerUnits(folder);
    for (PowerUnits u : {PowerUnits::KcalPerHour, PowerUnits::Kw, PowerUnits::Both}) {
        auto *act = new QAction(QStringLiteral("Μονάδες ισχύος: %1").arg(Q(PowerUnitsCaption(u))), group);
        act->setObjectName(QStringLiteral("ActPowerUnits_%1").arg(Q(PowerUnitsWord(u)).replace('/', '_')));
        act->setCheckable(true);
        act->setChecked(u == chosen);
        QObject::connect(act, &QAction::triggered, &window, [&window, folder, u] {
            if (!SavePowerUnits(folder, u))
                ShowMessage(&window, QStringLiteral("Μονάδες ισχύος"),
                            QStringLiteral("Η επιλογή δεν φυλάχτηκε: το αρχείο ρυθμίσεων δεν γράφεται."),
                            MsgIcon::Warning, MsgButtons::Ok);
        });
        window.addAction(act);
        actions << act;
    }
    // the bill window may change the setting: the menu follows it
    QObject::connect(bill, &QAction::triggered, &window, [&window, &stages, folder, actions] {
        stages.OpenBill(&window, SystemSeparators());
        const PowerUnits now = LoadPowerUnits(folder);
        const PowerUnits order[] = {PowerUnits::KcalPerHour, PowerUnits::Kw, PowerUnits::Both};
        for (int i = 0; i < 3; ++i)
            actions[i + 1]->setChecked(order[i] == now);
    });
    window.setContextMenuPolicy(Qt::ActionsContextMenu);
    return actions;
}

} // namespace tervan
