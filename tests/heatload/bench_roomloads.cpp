// Speed figures of the rooms' core (not a test): the loads of a building of
// two rooms and of one with a room for each of the largest study's bodies,
// and the rooms' file written and read.  Prints, never passes or fails.
//   tervan_bench_heatload [room counts...]
#include <iostream>
#include <iomanip>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/cnumbers.h"
#include "heatload/roomloads.h"
#include "heatload/roomsfile.h"

using namespace tervan;
using Clock = std::chrono::steady_clock;

namespace {

Building Rooms(int count) {
    Building b;
    b.groundArea = 400;
    b.groundPerimeter = 80;
    Level level{"Επίπεδο", 0, {}};
    for (int i = 0; i < count; ++i) {
        Room r;
        r.name = "Χώρος " + std::to_string(i + 1);
        r.floorArea = 16;
        r.height = 2.9;
        r.reheat = true;
        Surface wall;
        wall.width = 4;
        wall.height = 2.9;
        wall.u = 0.45;
        wall.orientation = Orientation::S;
        Surface window;
        window.kind = SurfaceKind::Opening;
        window.width = 1.5;
        window.height = 1.4;
        window.u = 2.8;
        window.inWall = 0;
        Surface floor;
        floor.kind = SurfaceKind::GroundFloor;
        floor.area = 16;
        floor.u = 0.9;
        Surface inner;
        inner.kind = SurfaceKind::UnheatedWall;
        inner.width = 4;
        inner.height = 2.9;
        inner.u = 1.2;
        r.surfaces = {wall, window, floor, inner};
        level.rooms.push_back(std::move(r));
    }
    b.levels.push_back(std::move(level));
    return b;
}

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

} // namespace

int main(int argc, char **argv) {
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i)
        counts.push_back(std::atoi(argv[i]));
    if (counts.empty())
        counts = {2, 32760};
    for (const int n : counts) {
        const Building b = Rooms(n);
        auto t0 = Clock::now();
        const BuildingLoad load = RoomLoads(b);
        auto t1 = Clock::now();
        const std::string bytes = RoomsBytes(b);
        auto t2 = Clock::now();
        const RoomsRead read = ParseRooms(bytes);
        auto t3 = Clock::now();
        // figures with a point whatever the locale
        std::cout << std::setw(6) << n << " rooms: loads " << CNumberF(Ms(t1 - t0), 2) << " ms ("
                  << CNumberF(load.load.total(), 0) << " W), file " << CNumberF(bytes.size() / 1024.0, 1)
                  << " KiB written " << CNumberF(Ms(t2 - t1), 2) << " ms, read " << CNumberF(Ms(t3 - t2), 2)
                  << " ms" << (read.building ? "" : " (refused)") << '\n';
    }
    return 0;
}
