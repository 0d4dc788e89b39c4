// The rooms of a study "ROOMS.TMP" / "<name>.rms" and the constructions
// "Constructions.txt" as any bytes: a file taken holds a building every
// writer keeps, writes back to a text that reads the same, and calculates
// without a figure that is not finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "heatload/constructions.h"
#include "heatload/roomloads.h"
#include "heatload/roomsfile.h"

using namespace tervan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);

    const RoomsRead rooms = ParseRooms(bytes);
    if (rooms.refused == rooms.building.has_value() || (rooms.refused && rooms.message.empty()))
        std::abort();
    if (rooms.building) {
        if (BuildingFault(*rooms.building))
            std::abort();
        const std::string again = RoomsBytes(*rooms.building);
        const RoomsRead back = ParseRooms(again);
        if (!again.empty() &&
            (!back.building || *back.building != *rooms.building || RoomsBytes(*back.building) != again))
            std::abort();
        const BuildingLoad load = RoomLoads(*rooms.building);
        if (!std::isfinite(load.load.total()) || !std::isfinite(load.roomsSum.total()))
            std::abort();
    }

    const ConstructionsRead constructions = ParseConstructions(bytes);
    if (constructions.refused && !constructions.catalogue.entries.empty())
        std::abort();
    for (const Construction &c : constructions.catalogue.entries)
        if (ConstructionFault(c))
            std::abort();
    if (!constructions.refused &&
        ParseConstructions(ConstructionsBytes(constructions.catalogue)).catalogue != constructions.catalogue)
        std::abort();
    return 0;
}
