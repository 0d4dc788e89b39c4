// Speed figures of the rooms' core (not a test): the loads of a building of
// two rooms and of one with a room for each of the largest study's bodies,
// and the rooms' file written and read, each in wall and CPU time.  Beside
// them, a digest of every figure the loads hold and of the file read back
// and written again (of the rooms with varied figures, too), to compare
// two builds of the program: a faster one must give the same.  Prints,
// never passes or fails.
//   tervan_bench_heatload [room counts...]
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "heatload/roomloads.h"
#include "heatload/roomsfile.h"
#include "tests/bench/benchfigures.h"
#include "tests/bench/freshprocess.h" // the load average
#include "tests/heatload/benchrooms.h"

using namespace tervan;
using namespace tervan::bench;

namespace {

// Runs `step` once, its wall and CPU milliseconds as "<wall> ms (CPU <cpu>)".
template <class Step>
std::string Timed(Step step) {
    const Stopwatch watch;
    step();
    const double wall = watch.wallMs(), cpu = watch.cpuMs();
    return Fig(wall, 2) + " ms (CPU " + Fig(cpu, 2) + ")";
}

// FNV-1a over bytes, carried on from `h`.
std::uint64_t Digest(std::uint64_t h, const void *data, std::size_t size) {
    const auto *p = static_cast<const unsigned char *>(data);
    for (std::size_t i = 0; i < size; ++i)
        h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

std::uint64_t Digest(std::uint64_t h, const LoadParts &p) {
    for (const double v : {p.transmission, p.ventilation, p.reheat})
        h = Digest(h, &v, sizeof v);
    return h;
}

// Every figure of the loads, bit for bit, and their messages.
std::uint64_t Digest(const BuildingLoad &load) {
    std::uint64_t h = 14695981039346656037ull;
    for (const LevelLoad &level : load.levels) {
        for (const RoomLoad &r : level.rooms) {
            for (const double v : {r.temperature, r.difference, r.volume, r.infiltration, r.minimum,
                                   r.airFlow, r.hTransmission, r.hVentilation})
                h = Digest(h, &v, sizeof v);
            h = Digest(Digest(h, &r.heated, 1), r.load);
            for (const SurfaceLoad &s : r.surfaces)
                for (const double v : {s.area, s.u, s.factor, s.difference, s.h, s.load})
                    h = Digest(h, &v, sizeof v);
        }
        h = Digest(Digest(h, level.load), level.roomsSum);
    }
    h = Digest(Digest(h, load.load), load.roomsSum);
    for (const std::string &m : load.messages)
        h = Digest(h, m.data(), m.size() + 1);
    return h;
}

std::string Hex(std::uint64_t h) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

} // namespace

int main(int argc, char **argv) {
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i)
        counts.push_back(std::atoi(argv[i]));
    if (counts.empty())
        counts = {2, kLargestStudyRooms};
    std::printf("load average %s\n", LoadAverage(3).c_str());
    for (const int n : counts) {
        const Building b = BenchRooms(n);
        BuildingLoad load;
        std::string bytes;
        RoomsRead read;
        const std::string loads = Timed([&] { load = RoomLoads(b); });
        const std::string written = Timed([&] { bytes = RoomsBytes(b); });
        const std::string parsed = Timed([&] { read = ParseRooms(bytes); });
        std::printf("%6d rooms: loads %s, %s W; file %s KiB written %s, read %s%s\n", n, loads.c_str(),
                    Fig(load.load.total(), 0).c_str(),
                    Fig(static_cast<double>(bytes.size()) / 1024.0, 1).c_str(), written.c_str(),
                    parsed.c_str(), read.building ? "" : " (refused)");
    }
    // the figures, to compare with another build's
    for (const int n : counts)
        for (const bool varied : {false, true}) {
            const Building b = varied ? BenchVariedRooms(n) : BenchRooms(n);
            const std::string bytes = RoomsBytes(b);
            const RoomsRead read = ParseRooms(bytes);
            const bool same = read.building && RoomsBytes(*read.building) == bytes;
            std::printf("%6d rooms%s: digest of the loads %s, of the file %s, read back %s\n", n,
                        varied ? " varied" : "       ", Hex(Digest(RoomLoads(b))).c_str(),
                        Hex(Digest(14695981039346656037ull, bytes.data(), bytes.size())).c_str(),
                        same ? "and written again the same" : "NOT THE SAME");
        }
    return 0;
}
