// Writes the pipe library the programs ship into a folder:
//   tervan_makepipes <folder>
// The ".fvt" files and "Material.mtr" in data/seed are its output (build
// target "seed_pipes").
#include <cstdio>
#include <exception>

#include "tools/seedpipes.h"

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    try {
        for (const auto &path : tervan::seed::WriteSeedPipes(argv[1]))
            std::printf("%s\n", path.string().c_str());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
