// «ΚΥΚΛΟΦΟΡΗΤΕΣ»: the editor of the circulators of the program folder
// ("Pumps.txt"): each pump with its name and maker's code, and its curves
// as one grid row per point (speed, Q, H, P1).
#pragma once

#include <filesystem>

#include "network/frmtablecatalogue.h"

namespace tervan {

class FrmPumps : public FrmTableCatalogue {
    Q_OBJECT
public:
    FrmPumps(const std::filesystem::path &programFolder, const Separators &seps, QWidget *parent = nullptr);
};

} // namespace tervan
