// Writes the heating-body categories and the designer-name list the
// program ships into a folder:
//   tervan_makeseed <folder>
// The files in data/seed are its output (build target "seed_catalogue").
#include <cstdio>
#include <exception>

#include "platform/designerlist.h"
#include "tools/seedcatalogue.h"

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    try {
        for (const auto &path : tervan::seed::WriteSeedCatalogue(argv[1]))
            std::printf("%s\n", path.string().c_str());
        // the designer-name list, one entry to correct
        tervan::WriteDesignerList(argv[1], tervan::SeedDesignerList());
        std::printf("%s\n", (std::filesystem::path(argv[1]) / tervan::kDesignerListFile).string().c_str());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
