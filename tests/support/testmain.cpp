// The main of every core test.  The C library takes the locale the run
// names (LC_ALL, LANG), as the programs' application object does, and keeps
// its numbers too: a core whose number texts followed the C library's
// locale would write or read decimal commas here under a Greek run.
#include <clocale>
#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

int main(int argc, char **argv) {
    if (!std::setlocale(LC_ALL, "")) {
        const char *all = std::getenv("LC_ALL");
        const char *lang = std::getenv("LANG");
        std::fprintf(stderr, "the locale of this run is not installed (LC_ALL=%s, LANG=%s): testing in C\n",
                     all ? all : "", lang ? lang : "");
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
