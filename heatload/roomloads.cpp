#include "heatload/roomloads.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <utility>

#include "foundation/powerunits.h"

namespace tervan {

LoadParts LoadParts::InKcalPerHour() const {
    return {WattsToKcalPerHour(transmission), WattsToKcalPerHour(ventilation), WattsToKcalPerHour(reheat)};
}

double GroundEquivalentU(double u, double bPrime, double depth, double w, double lambda) {
    // EN ISO 13370: the floor's total equivalent thickness d_t = w + λ·(R_si
    // + R_f + R_se), the construction's U being 1 / (R_si + R_f + R_se); a
    // floor at depth z works with d_t + z/2
    const double dt = w + lambda / u + 0.5 * depth;
    if (dt < bPrime)
        return 2 * lambda / (std::numbers::pi * bPrime + dt) * std::log(std::numbers::pi * bPrime / dt + 1);
    return lambda / (0.457 * bPrime + dt);
}

namespace {

// What a room's outdoor air adds up to, for the sums over rooms.
struct AirSums {
    double infiltration = 0; // Σ V_inf,i · Δθ_i
    double minimum = 0;      // Σ V'_min,i · Δθ_i
    double mechanical = 0;   // Σ (V_su,i · f_V,i + V_mech,inf,i) · Δθ_i
    void add(const AirSums &o) {
        infiltration += o.infiltration;
        minimum += o.minimum;
        mechanical += o.mechanical;
    }
    // the outdoor air of several rooms: half the rooms' infiltration (the
    // wind blows on one side at a time) or their least air, whichever is
    // larger, and the mechanical air as it is
    double Ventilation(double airHeat) const {
        return airHeat * (std::max(0.5 * infiltration, minimum) + mechanical);
    }
};

std::size_t HeightBand(double centre) {
    if (centre <= 10)
        return 0;
    if (centre <= 30)
        return 1;
    return 2;
}

double Gross(const Surface &s) {
    return (s.area ? *s.area : s.width * s.height) * s.count;
}

// The surface whose boundary an opening shares: its wall's.
const Surface &BoundaryOf(const Room &r, const Surface &s) {
    if (s.kind == SurfaceKind::Opening && s.inWall >= 0 &&
        static_cast<std::size_t>(s.inWall) < r.surfaces.size())
        return r.surfaces[static_cast<std::size_t>(s.inWall)];
    return s;
}

std::string RoomText(const Level &level, const Room &r) {
    return "Ο χώρος «" + r.name + "» του επιπέδου «" + level.name + "»";
}

RoomLoad LoadOf(const Building &b, const Level &level, const Room &r, AirSums &air,
                std::vector<std::string> &messages) {
    const HeatLoadDefaults &d = b.defaults;
    RoomLoad out;
    out.heated = r.heated;
    out.temperature = RoomTemperature(b, r);
    out.difference = out.temperature - b.outdoor;
    out.surfaces.resize(r.surfaces.size());
    out.volume = r.floorArea * r.height;
    if (!r.heated)
        return out;

    // the areas, each wall's openings taken out of it
    for (std::size_t i = 0; i < r.surfaces.size(); ++i)
        out.surfaces[i].area = Gross(r.surfaces[i]);
    for (const Surface &s : r.surfaces)
        if (s.kind == SurfaceKind::Opening && s.inWall >= 0 &&
            static_cast<std::size_t>(s.inWall) < out.surfaces.size())
            out.surfaces[static_cast<std::size_t>(s.inWall)].area -= Gross(s);
    for (std::size_t i = 0; i < out.surfaces.size(); ++i) {
        double &area = out.surfaces[i].area;
        if (area < -1e-9) {
            messages.push_back(RoomText(level, r) + ": τα ανοίγματα της επιφάνειας " + std::to_string(i + 1) +
                               " είναι μεγαλύτερα από αυτήν· μετρήθηκε χωρίς εμβαδόν.");
            area = 0;
        } else if (area < 0) {
            area = 0;
        }
    }

    // transmission
    for (std::size_t i = 0; i < r.surfaces.size(); ++i) {
        const Surface &s = r.surfaces[i];
        SurfaceLoad &l = out.surfaces[i];
        if (l.area == 0 && (s.bridge != BridgeMode::Linear || s.psiLength == 0))
            continue;
        if (s.u <= 0) {
            messages.push_back(RoomText(level, r) + ": η επιφάνεια " + std::to_string(i + 1) +
                               " δεν έχει συντελεστή U· δεν μετρήθηκε.");
            continue;
        }
        const double addition = s.bridge == BridgeMode::Default ? d.bridge[static_cast<std::size_t>(s.kind)]
                                : s.bridge == BridgeMode::Addition ? s.bridgeAddition
                                                                   : 0.0;
        const double linear = s.bridge == BridgeMode::Linear ? s.psi * s.psiLength * s.count : 0.0;
        const Surface &beyond = BoundaryOf(r, s);
        l.u = s.u + addition;
        switch (KindInfo(beyond.kind).boundary) {
        case Boundary::Outside:
            l.factor = 1;
            l.difference = out.difference;
            break;
        case Boundary::Unheated:
            if (beyond.space == UnheatedSpace::GivenTemperature) {
                l.difference = out.temperature - beyond.otherTemperature;
                l.factor = out.difference != 0 ? l.difference / out.difference : 0;
            } else {
                l.factor = d.adjustment[static_cast<std::size_t>(beyond.space)];
                l.difference = l.factor * out.difference;
            }
            break;
        case Boundary::Heated:
        case Boundary::Neighbour: {
            const double other = KindInfo(beyond.kind).boundary == Boundary::Heated ? beyond.otherTemperature
                                                                                    : b.neighbourTemperature;
            l.difference = out.temperature - other;
            l.factor = out.difference != 0 ? l.difference / out.difference : 0;
            break;
        }
        case Boundary::Ground: {
            const double bPrime =
                b.groundArea > 0 && b.groundPerimeter > 0 ? b.groundArea / (0.5 * b.groundPerimeter) : 0.0;
            if (!(bPrime > 0) || !std::isfinite(bPrime)) {
                messages.push_back(
                    RoomText(level, r) + ": η επιφάνεια " + std::to_string(i + 1) +
                    " είναι στο έδαφος, αλλά το κτίριο δεν έχει εμβαδόν και περίμετρο πλάκας· δεν "
                    "μετρήθηκε.");
                l = SurfaceLoad{};
                continue;
            }
            l.u = GroundEquivalentU(s.u, bPrime, s.depth, b.wallThickness, d.groundLambda) + addition;
            const double gw = b.groundwaterNear ? d.groundwaterNear : d.groundwaterFar;
            // f_g1 · f_g2 · G_w, f_g2 = (θ_int − θ_m,e) / (θ_int − θ_e)
            l.difference = d.groundSwing * gw * (out.temperature - b.meanOutdoor);
            l.factor = out.difference != 0 ? l.difference / out.difference : 0;
            break;
        }
        }
        l.h = (l.area * l.u + linear) * l.factor;
        l.load = (l.area * l.u + linear) * l.difference;
        out.hTransmission += l.h;
        out.load.transmission += l.load;
    }

    // ventilation
    // the sides the room's outer openings face, each counted once
    std::array<bool, kOrientationCount> facing{};
    std::size_t sides = 0;
    for (const Surface &s : r.surfaces)
        if (s.kind == SurfaceKind::Opening && KindInfo(BoundaryOf(r, s).kind).boundary == Boundary::Outside) {
            const Orientation o =
                s.orientation != Orientation::None ? s.orientation : BoundaryOf(r, s).orientation;
            bool &seen = facing[static_cast<std::size_t>(o)];
            sides += seen ? 0 : 1;
            seen = true;
        }
    const std::size_t shelter = static_cast<std::size_t>(b.shielding);
    const double e = sides == 0 ? 0.0 : d.shielding[sides == 1 ? 0 : 1][shelter];
    const double epsilon = d.height[HeightBand(level.elevation + r.height / 2)];
    out.infiltration = 2 * out.volume * b.n50 * e * epsilon;
    out.minimum = RoomAirChange(b, r) * out.volume;
    // the extract beyond the supply comes in from outside; the supply comes
    // at its own temperature, f_V = (θ_int − θ_su) / (θ_int − θ_e)
    const double mechanicalInflow = std::max(r.extract - r.supply, 0.0);
    const double fv = out.difference != 0 ? (out.temperature - r.supplyTemperature) / out.difference : 0;
    const double leastNatural = std::max(out.minimum - r.supply - mechanicalInflow, 0.0);
    const double natural = std::max(out.infiltration, leastNatural);
    const double mechanical = r.supply * fv + mechanicalInflow;
    out.airFlow = natural + mechanical;
    out.hVentilation = d.airHeat * out.airFlow;
    out.load.ventilation = out.hVentilation * out.difference;
    air.infiltration += out.infiltration * out.difference;
    air.minimum += leastNatural * out.difference;
    air.mechanical += mechanical * out.difference;

    // reheat
    if (r.reheat)
        out.load.reheat =
            r.floorArea *
            d.reheat[static_cast<std::size_t>(b.setback - 1)][static_cast<std::size_t>(b.heatUpHours - 1)];
    return out;
}

void Add(LoadParts &to, const LoadParts &p) {
    to.transmission += p.transmission;
    to.ventilation += p.ventilation;
    to.reheat += p.reheat;
}

} // namespace

BuildingLoad RoomLoads(const Building &b) {
    if (std::optional<std::string> fault = BuildingFault(b)) {
        BuildingLoad out;
        out.messages.push_back(std::move(*fault));
        return out;
    }
    return RoomLoads(b, BuildingChecked{});
}

BuildingLoad RoomLoads(const Building &b, BuildingChecked) {
    BuildingLoad out;
    AirSums buildingAir;
    for (const Level &level : b.levels) {
        LevelLoad ll;
        ll.rooms.reserve(level.rooms.size());
        AirSums levelAir;
        for (const Room &r : level.rooms) {
            ll.rooms.push_back(LoadOf(b, level, r, levelAir, out.messages));
            Add(ll.roomsSum, ll.rooms.back().load);
        }
        ll.load = ll.roomsSum;
        ll.load.ventilation = levelAir.Ventilation(b.defaults.airHeat);
        Add(out.roomsSum, ll.roomsSum);
        out.load.transmission += ll.roomsSum.transmission;
        out.load.reheat += ll.roomsSum.reheat;
        buildingAir.add(levelAir);
        out.levels.push_back(std::move(ll));
    }
    out.load.ventilation = buildingAir.Ventilation(b.defaults.airHeat);
    return out;
}

} // namespace tervan
