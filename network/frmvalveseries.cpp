#include "network/frmvalveseries.h"

namespace tervan {

FrmValveSeries::FrmValveSeries(const std::filesystem::path &programFolder, const Separators &seps,
                               QWidget *parent)
    : FrmTableCatalogue(std::make_unique<ValveSeriesDocument>(programFolder, seps),
                        {"FrmValveSeries",
                         QStringLiteral("ΒΑΝΕΣ ΡΥΘΜΙΣΗΣ"),
                         QStringLiteral("Σειρές βαλβίδων"),
                         {QStringLiteral("Προρύθμιση"), QStringLiteral("Kv [m³/h]")},
                         QStringLiteral("Βάνες ρύθμισης.xlsx")},
                        parent) {}

} // namespace tervan
