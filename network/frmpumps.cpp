#include "network/frmpumps.h"

namespace tervan {

FrmPumps::FrmPumps(const std::filesystem::path &programFolder, const Separators &seps, QWidget *parent)
    : FrmTableCatalogue(std::make_unique<PumpsDocument>(programFolder, seps),
                        {"FrmPumps",
                         QStringLiteral("ΚΥΚΛΟΦΟΡΗΤΕΣ"),
                         QStringLiteral("Κυκλοφορητές"),
                         {QStringLiteral("Βαθμίδα"), QStringLiteral("Q [m³/h]"), QStringLiteral("H [m]"),
                          QStringLiteral("P1 [W]")},
                         QStringLiteral("Κυκλοφορητές.xlsx")},
                        parent) {}

} // namespace tervan
