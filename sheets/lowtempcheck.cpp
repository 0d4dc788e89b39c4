#include "sheets/lowtempcheck.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <limits>
#include <new>
#include <stdexcept>
#include <thread>
#include <unordered_map>

#include "foundation/sharedwork.h"

namespace tervan {

double BodyOutputAt(const CheckBody &body, double tempIn, double bodyFlow) {
    const double excess = tempIn - body.roomTemp;
    if (!(excess > 0) || !(bodyFlow > 0) || !(body.output60 > 0))
        return 0.0;
    const double n = body.exponent;
    // f(Φ) = Φ60·((excess − Φ/(2q))/60)ⁿ − Φ falls strictly with Φ: positive
    // at 0, negative at the smaller of the output at the inlet temperature
    // and the output that would bring the mean down to the room.
    const auto f = [&](double phi) {
        const double meanExcess = excess - phi / (2.0 * bodyFlow);
        const double emitted = meanExcess > 0 ? body.output60 * std::pow(meanExcess / 60.0, n) : 0.0;
        return emitted - phi;
    };
    const double atInlet = body.output60 * std::pow(excess / 60.0, n);
    const double cooled = 2.0 * bodyFlow * excess; // the output that cools the water to the room
    double lo = 0.0;
    double hi = std::min(atInlet, cooled);
    const double top = hi;
    // The root is the one pair of neighbouring numbers with f above 0 at the
    // lower and not at the upper (f falls with Φ): the halving at the end
    // ends on the same pair as halving all the way from [0, top] would, the
    // output to the last digit, however [lo, hi] was narrowed to it.
    //
    // The first guess needs no power: with u = Φ/cooled and K =
    // atInlet/cooled the root solves u = K·(1 − u)ⁿ, here with (1 − u)ⁿ by
    // its series to the sixth power, which for the bodies of a loop (u
    // small) is the root to about the eighth digit.
    double x;
    {
        // (1 − u)ⁿ ≈ 1 + c₁u + … + c₆u⁶
        std::array<double, 7> c{1.0};
        for (size_t j = 1; j < c.size(); ++j)
            c[j] = c[j - 1] * (static_cast<double>(j) - 1.0 - n) / static_cast<double>(j);
        const double k = atInlet / cooled;
        double u = k / (1.0 + n * k);
        for (int step = 0; step < 2; ++step) {
            double power = c[6], slope = 6.0 * c[6];
            for (size_t j = 5; j >= 1; --j) {
                power = power * u + c[j];
                slope = slope * u + static_cast<double>(j) * c[j];
            }
            power = power * u + c[0];
            const double du = -(k * power - u) / (k * slope - 1.0);
            if (!std::isfinite(du))
                break;
            u += du;
        }
        x = u * cooled;
    }
    // f at the upper end is asked only when nothing below it turns out not
    // above 0 (an output at the upper end itself, or no number between)
    bool topTold = false;
    if (!(x > lo && x < hi)) {
        x = hi;
        topTold = true;
    }
    double fx = f(x);
    if (topTold && !(fx < 0))
        return hi;
    (fx > 0 ? lo : hi) = x;
    // Halley's steps from there (the curve's bend comes with its slope at
    // no cost: one step from the first guess lands within a few numbers of
    // the root), each kept inside [lo, hi]; a step too small to move goes
    // to the neighbouring number toward the root.
    for (int i = 0; i < 100; ++i) {
        const double mid = lo + (hi - lo) / 2.0;
        if (mid <= lo || mid >= hi)
            break;
        const double meanExcess = excess - x / (2.0 * bodyFlow);
        double step = fx; // f's slope is −1 where the body gives nothing
        if (meanExcess > 0) {
            const double w = meanExcess * 2.0 * bodyFlow;
            const double emitted = fx + x;
            const double slope = -n * emitted / w - 1.0;
            const double bend = n * (n - 1.0) * emitted / (w * w);
            const double newton = -fx / slope;
            step = newton / (1.0 - newton * bend / (2.0 * slope));
            if (!std::isfinite(step))
                step = newton;
        }
        double next = x + step;
        if (next == x)
            next = std::nextafter(x, fx > 0 ? hi : lo);
        if (!(next > lo && next < hi))
            next = mid;
        x = next;
        fx = f(x);
        (fx > 0 ? lo : hi) = x;
    }
    if (!topTold && hi == top && !(f(top) < 0))
        return top;
    for (int i = 0; i < 400; ++i) {
        const double mid = lo + (hi - lo) / 2.0;
        if (mid <= lo || mid >= hi)
            break;
        (f(mid) > 0 ? lo : hi) = mid;
    }
    return lo + (hi - lo) / 2.0;
}

bool Covers(double load, double output, double tolerancePercent) {
    if (!(load > 0))
        return true;
    return output >= load * (1.0 - tolerancePercent / 100.0);
}

BodyCheck CheckBodyAt(const CheckBody &b, double tempIn, double flow, double bypassShare,
                      double tolerancePercent) {
    const double bodyFlow = flow * bypassShare;
    BodyCheck c;
    c.tempIn = tempIn;
    c.output = BodyOutputAt(b, tempIn, bodyFlow);
    c.tempOut = bodyFlow > 0 ? tempIn - c.output / bodyFlow : tempIn;
    if (b.load > c.output) {
        c.shortfall = b.load - c.output;
        c.shortfallPercent = c.shortfall / b.load * 100.0;
    }
    c.marked = !Covers(b.load, c.output, tolerancePercent);
    return c;
}

namespace {

// Walks the loop at `supply`, handing each body's figures to `each(i, c)`,
// which returns false to stop the walk; the water after the last body
// walked.  The one walk of the loop's figures and of its search alike.
template <typename Each>
double Walk(const CheckLoop &loop, double supply, double flowFactor, double tolerancePercent, Each &&each) {
    const double flow = loop.flow * flowFactor;
    double t = supply;
    for (size_t i = 0; i < loop.bodies.size(); ++i) {
        const BodyCheck c = CheckBodyAt(loop.bodies[i], t, flow, loop.bypassShare, tolerancePercent);
        if (flow > 0)
            t -= c.output / flow;
        if (!each(i, c))
            break;
    }
    return t;
}

} // namespace

std::vector<BodyCheck> WalkLoopAt(const CheckLoop &loop, double supply, double flowFactor,
                                  double tolerancePercent, double *returnTemp) {
    std::vector<BodyCheck> out;
    out.reserve(loop.bodies.size());
    const double t = Walk(loop, supply, flowFactor, tolerancePercent, [&](size_t, const BodyCheck &c) {
        out.push_back(c);
        return true;
    });
    if (returnTemp)
        *returnTemp = t;
    return out;
}

namespace {

std::vector<int> ShortBodies(const CheckLoop &loop, double supply, double flowFactor,
                             double tolerancePercent) {
    std::vector<int> out;
    Walk(loop, supply, flowFactor, tolerancePercent, [&](size_t i, const BodyCheck &c) {
        if (c.marked)
            out.push_back(static_cast<int>(i));
        return true;
    });
    return out;
}

// Whether every body of the loop covers its load at `supply`: the walk
// stops at the first that does not.
bool CoversAll(const CheckLoop &loop, double supply, double flowFactor, double tolerancePercent) {
    bool all = true;
    Walk(loop, supply, flowFactor, tolerancePercent, [&](size_t, const BodyCheck &c) {
        all = !c.marked;
        return all;
    });
    return all;
}

double GridTemp(int k) {
    return k * kCheckStep;
}

} // namespace

namespace {

// The loop's figures at `supply`, without the search.
LoopCheck LoopFiguresAt(const CheckLoop &loop, double supply, double flowFactor, double tolerancePercent) {
    LoopCheck out;
    out.flow = loop.flow * flowFactor;
    out.bypassShare = loop.bypassShare;
    out.designSupply = loop.designSupply;
    if (!loop.calculated) {
        out.skip = LoopSkip::NotCalculated;
        return out;
    }
    if (!(loop.flow * flowFactor > 0)) {
        out.skip = LoopSkip::NoFlow;
        return out;
    }
    out.bodies = WalkLoopAt(loop, supply, flowFactor, tolerancePercent, &out.returnTemp);
    return out;
}

// The lowest supply temperature of a checked loop and the bodies that limit
// it: they depend on the flow factor and the tolerance, not on the supply
// temperature checked.
void SearchLowest(const CheckLoop &loop, double flowFactor, double tolerancePercent, LoopCheck &out) {
    // The search keeps "short at lo, covered at hi" on the grid, so that the
    // temperature found covers every load and one step below does not.
    const auto covered = [&](int k) { return CoversAll(loop, GridTemp(k), flowFactor, tolerancePercent); };
    double warmestRoom = 0;
    for (const CheckBody &b : loop.bodies)
        warmestRoom = std::max(warmestRoom, b.roomTemp);
    int lo = static_cast<int>(std::floor(warmestRoom / kCheckStep));
    int hi = static_cast<int>(std::lround(kCheckHighestSupply / kCheckStep));
    if (lo >= hi || covered(lo)) {
        out.lowestSupply = GridTemp(std::min(lo, hi)); // no load to cover
        return;
    }
    if (!covered(hi)) {
        out.limitingBodies = ShortBodies(loop, GridTemp(hi), flowFactor, tolerancePercent);
        return;
    }
    while (hi - lo > 1) {
        const int mid = lo + (hi - lo) / 2;
        (covered(mid) ? hi : lo) = mid;
    }
    out.lowestSupply = GridTemp(hi);
    out.limitingBodies = ShortBodies(loop, GridTemp(lo), flowFactor, tolerancePercent);
}

} // namespace

LoopCheck CheckLoopAt(const CheckLoop &loop, double supply, double flowFactor, double tolerancePercent) {
    LoopCheck out = LoopFiguresAt(loop, supply, flowFactor, tolerancePercent);
    if (out.checked())
        SearchLowest(loop, flowFactor, tolerancePercent, out);
    return out;
}

namespace {

GroupCheck CheckGroup(std::int16_t level, const std::vector<size_t> &members,
                      const std::vector<CheckLoop> &loops, const std::vector<LoopCheck> &checks) {
    GroupCheck g;
    g.level = level;
    bool allFound = true;
    double highest = 0;
    for (size_t i : members) {
        if (!checks[i].checked()) {
            g.unchecked.push_back(loops[i].sheetNo);
            continue;
        }
        g.anyChecked = true;
        if (!checks[i].lowestSupply)
            allFound = false;
        else
            highest = std::max(highest, *checks[i].lowestSupply);
    }
    if (!g.anyChecked)
        return g;
    if (allFound)
        g.lowestSupply = highest;
    for (size_t i : members) {
        const LoopCheck &c = checks[i];
        if (!c.checked())
            continue;
        const bool limits = allFound ? *c.lowestSupply == highest : !c.lowestSupply;
        if (!limits)
            continue;
        g.limitingLoops.push_back(loops[i].sheetNo);
        for (int b : c.limitingBodies)
            g.limitingBodies.push_back({loops[i].sheetNo, b});
    }
    return g;
}

} // namespace

namespace {

// The groups of `out` from its loops' searches: every group of `levels`
// (sheets not in the input passed over) and the building.
void GroupLoops(const std::vector<CheckLoop> &loops, const std::vector<LoopGroup> &levels, StudyCheck &out) {
    out.levels.clear();
    std::unordered_map<std::int16_t, size_t> bySheet;
    for (size_t i = 0; i < loops.size(); ++i)
        bySheet.emplace(loops[i].sheetNo, i);
    std::vector<char> member(loops.size(), 0);
    for (const LoopGroup &level : levels) {
        std::vector<size_t> members;
        for (std::int16_t sheet : level.sheets) {
            const auto it = bySheet.find(sheet);
            if (it != bySheet.end() && !member[it->second]) {
                member[it->second] = 1;
                members.push_back(it->second);
            }
        }
        for (size_t i : members)
            member[i] = 0;
        out.levels.push_back(CheckGroup(level.level, members, loops, out.loops));
    }
    std::vector<size_t> all(loops.size());
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = i;
    out.building = CheckGroup(0, all, loops, out.loops);
    out.searched = true;
    out.searchFailure.clear();
}

// Loops told between, so that the user may stop a long check.
constexpr size_t kLoopsBetweenTellings = 512;
// Loops a core takes at a time in a check.
constexpr size_t kLoopsAChunk = 128;

// What a loop's row shows before its figures come: what it is checked
// with, and whether it is checked at all.
LoopCheck PendingFigures(const CheckLoop &loop, double flowFactor) {
    LoopCheck out;
    out.flow = loop.flow * flowFactor;
    out.bypassShare = loop.bypassShare;
    out.designSupply = loop.designSupply;
    if (!loop.calculated)
        out.skip = LoopSkip::NotCalculated;
    else if (!(loop.flow * flowFactor > 0))
        out.skip = LoopSkip::NoFlow;
    else
        out.pending = true;
    return out;
}

std::optional<StudyCheck> Check(const std::vector<CheckLoop> &loops, const std::vector<LoopGroup> &levels,
                                double supply, double flowFactor, double tolerancePercent,
                                const StudyCheck *earlier, const CheckProgress &progress, bool search,
                                size_t figuresOf = std::numeric_limits<size_t>::max()) {
    StudyCheck out;
    out.supply = supply;
    out.flowFactor = flowFactor;
    out.tolerancePercent = tolerancePercent;
    out.loops.resize(loops.size());
    // the searches of an earlier check with the same flow and tolerance hold
    const bool lent = earlier && earlier->searched && earlier->flowFactor == flowFactor &&
                      earlier->tolerancePercent == tolerancePercent &&
                      earlier->loops.size() == loops.size() && earlier->levels.size() == levels.size();
    // each loop on its own: a large study's loops shared among the cores,
    // the figures the same whichever core works them
    const auto work = [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            LoopCheck &c = out.loops[i];
            if (i >= figuresOf) {
                c = PendingFigures(loops[i], flowFactor);
                continue;
            }
            c = LoopFiguresAt(loops[i], supply, flowFactor, tolerancePercent);
            if (!c.checked())
                continue;
            if (lent) {
                c.lowestSupply = earlier->loops[i].lowestSupply;
                c.limitingBodies = earlier->loops[i].limitingBodies;
            } else if (search) {
                SearchLowest(loops[i], flowFactor, tolerancePercent, c);
            }
        }
    };
    if (progress && !progress(0, loops.size()))
        return std::nullopt;
    // in small chunks taken in turn: a core the machine holds up keeps back
    // only its chunk; told between the calling thread's chunks
    if (!ShareInChunks(0, loops.size(), kLoopsAChunk, work,
                       [&](size_t done) { return !progress || progress(done, loops.size()); }))
        return std::nullopt;

    if (lent) { // the groups follow from the searches alone
        out.levels = earlier->levels;
        out.building = earlier->building;
        return out;
    }
    if (!search) {
        out.searched = false;
        return out;
    }
    GroupLoops(loops, levels, out);
    return out;
}

} // namespace

StudyCheck CheckStudy(const std::vector<CheckLoop> &loops, const std::vector<LoopGroup> &levels,
                      double supply, double flowFactor, double tolerancePercent, const StudyCheck *earlier) {
    return *CheckStudyTold(loops, levels, supply, flowFactor, tolerancePercent, earlier, {});
}

std::optional<StudyCheck> CheckStudyTold(const std::vector<CheckLoop> &loops,
                                         const std::vector<LoopGroup> &levels, double supply,
                                         double flowFactor, double tolerancePercent,
                                         const StudyCheck *earlier, const CheckProgress &progress) {
    return Check(loops, levels, supply, flowFactor, tolerancePercent, earlier, progress, true);
}

std::optional<StudyCheck> CheckFiguresTold(const std::vector<CheckLoop> &loops,
                                           const std::vector<LoopGroup> &levels, double supply,
                                           double flowFactor, double tolerancePercent,
                                           const StudyCheck *earlier, const CheckProgress &progress) {
    return Check(loops, levels, supply, flowFactor, tolerancePercent, earlier, progress, false);
}

std::optional<StudyCheck> CheckFirstFiguresTold(const std::vector<CheckLoop> &loops,
                                                const std::vector<LoopGroup> &levels, double supply,
                                                double flowFactor, double tolerancePercent, std::size_t first,
                                                const CheckProgress &progress) {
    return Check(loops, levels, supply, flowFactor, tolerancePercent, nullptr, progress, false, first);
}

void SettleSearches(const std::vector<CheckLoop> &loops, const std::vector<LoopGroup> &levels,
                    std::vector<LoopLowest> searches, StudyCheck &check) {
    for (size_t i = 0; i < check.loops.size() && i < searches.size(); ++i) {
        LoopCheck &c = check.loops[i];
        if (c.pending && searches[i].figures)
            c = std::move(*searches[i].figures);
        if (!c.checked())
            continue;
        c.lowestSupply = searches[i].lowestSupply;
        c.limitingBodies = std::move(searches[i].limitingBodies);
    }
    GroupLoops(loops, levels, check);
}

namespace {

std::atomic<bool> searchFailsForTest{false};

// Why a search failed, as the window tells it.
std::string FailureText(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::bad_alloc &) {
        return "δεν επαρκεί η μνήμη";
    } catch (const std::exception &e) {
        return e.what();
    } catch (...) {
    }
    return "άγνωστο σφάλμα";
}

} // namespace

void LowestSearch::FailForTest(bool fail) {
    searchFailsForTest = fail;
}

void LowestSearch::start(const std::vector<CheckLoop> &loops, double flowFactor, double tolerancePercent,
                         Told told, Failed failed, std::optional<double> figuresAt, std::size_t figuresFrom) {
    stop();
    stop_ = false;
    flowFactor_ = flowFactor;
    tolerancePercent_ = tolerancePercent;
    results_.assign(loops.size(), LoopLowest{});
    thread_ = std::thread([this, &loops, flowFactor, tolerancePercent, told = std::move(told),
                           failed = std::move(failed), figuresAt, figuresFrom] {
        const auto work = [&](size_t from, size_t to) {
            if (searchFailsForTest)
                throw std::runtime_error("η δοκιμή τη σταμάτησε");
            for (size_t i = from; i < to && !stop_; ++i) {
                const CheckLoop &loop = loops[i];
                if (figuresAt && i >= figuresFrom)
                    results_[i].figures = LoopFiguresAt(loop, *figuresAt, flowFactor, tolerancePercent);
                if (!loop.calculated || !(loop.flow * flowFactor > 0))
                    continue;
                LoopCheck c;
                SearchLowest(loop, flowFactor, tolerancePercent, c);
                results_[i].lowestSupply = c.lowestSupply;
                results_[i].limitingBodies = std::move(c.limitingBodies);
            }
        };
        try {
            for (size_t from = 0; from < loops.size() && !stop_; from += kLoopsBetweenTellings) {
                const size_t to = std::min(loops.size(), from + kLoopsBetweenTellings);
                // half the cores: the window's own work keeps the others
                ShareAmongCores(from, to, work, std::max<size_t>(1, std::thread::hardware_concurrency() / 2));
                if (!stop_ && told)
                    told(to, loops.size());
            }
        } catch (...) {
            // the figures at the supply temperature stay shown; the window
            // tells why the lowest supply temperatures are missing
            results_.clear();
            if (failed && !stop_)
                failed(FailureText(std::current_exception()));
            return;
        }
        if (loops.empty() && told)
            told(0, 0);
    });
}

void LowestSearch::stop() {
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    results_.clear();
}

std::vector<LoopLowest> LowestSearch::finish() {
    if (thread_.joinable())
        thread_.join();
    return std::move(results_);
}

} // namespace tervan
