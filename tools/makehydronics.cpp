// Writes the balancing valves and the circulators the program ships into a
// folder:
//   tervan_makehydronics <folder>
// The files in data/seed are its output (build target "seed_hydronics").
#include <cstdio>
#include <exception>

#include "tools/seedhydronics.h"

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    try {
        for (const auto &path : tervan::seed::WriteSeedHydronics(argv[1]))
            std::printf("%s\n", path.string().c_str());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
