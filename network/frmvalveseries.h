// «ΒΑΝΕΣ ΡΥΘΜΙΣΗΣ»: the editor of the valve series of the program folder
// ("ValveSeries.txt"): each series with its name, maker's code and DN, and
// its table of presettings and their Kv.
#pragma once

#include <filesystem>

#include "network/frmtablecatalogue.h"

namespace tervan {

class FrmValveSeries : public FrmTableCatalogue {
    Q_OBJECT
public:
    FrmValveSeries(const std::filesystem::path &programFolder, const Separators &seps,
                   QWidget *parent = nullptr);
};

} // namespace tervan
