// The building the rooms' benchmarks measure: `count` rooms on one level,
// each of four surfaces (an outer wall with a window in it, a floor on the
// ground, a wall to an unheated space).  32.760 rooms, one for each body of
// the largest study, make a rooms' file of 8,6 MB.  Shared by the rooms'
// benchmarks and the test that reads every number of that file.
#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "heatload/building.h"
#include "tests/heatload/roomfixtures.h"

namespace tervan::bench {

inline constexpr int kLargestStudyRooms = 32760;

inline Building BenchRooms(int count) {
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
        Surface window = test::SizedSurface(SurfaceKind::Opening, 1.5, 1.4, 2.8);
        window.inWall = 0;
        r.surfaces = {test::SizedSurface(SurfaceKind::OuterWall, 4, 2.9, 0.45, Orientation::S), window,
                      test::AreaSurface(SurfaceKind::GroundFloor, 16, 0.9),
                      test::SizedSurface(SurfaceKind::UnheatedWall, 4, 2.9, 1.2)};
        level.rooms.push_back(std::move(r));
    }
    b.levels.push_back(std::move(level));
    return b;
}

// The same rooms with their figures varied room by room, so that every
// length of number the program writes is met in their file and the loads
// differ from room to room.
inline Building BenchVariedRooms(int count) {
    Building b = BenchRooms(count);
    b.outdoor = -7.3;
    for (std::size_t i = 0; i < b.levels[0].rooms.size(); ++i) {
        Room &r = b.levels[0].rooms[i];
        const double k = static_cast<double>(i);
        r.floorArea = 8 + k * 0.037;
        r.height = 2.5 + static_cast<double>(i % 97) / 100;
        if (i % 3 == 0)
            r.temperature = 18 + static_cast<double>(i % 7) / 3;
        r.surfaces[0].width = 3 + k / 3000;
        r.surfaces[1].width = 0.6 + static_cast<double>(i % 211) * 0.0045;
        r.surfaces[2].area = r.floorArea;
        r.surfaces[3].u = 0.1 + static_cast<double>(i % 9973) / 10007;
        r.surfaces[3].otherTemperature = 10 - k / 4096;
    }
    return b;
}

} // namespace tervan::bench
