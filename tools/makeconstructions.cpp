// Writes the catalogue of constructions the program ships into a folder:
//   tervan_makeconstructions <folder>
// The file in data/seed is its output (build target "seed_constructions").
#include <cstdio>
#include <exception>

#include "tools/seedconstructions.h"

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    try {
        std::printf("%s\n", tervan::seed::WriteSeedConstructions(argv[1]).string().c_str());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
