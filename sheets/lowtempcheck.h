// The check of an existing study at a lower supply temperature: the bodies
// the sheets installed, each with its output at a mean excess of 60 K and
// its category's exponent, fed with the loop's flow as designed (or scaled),
// give at a supply temperature the user names each body's real output, the
// loop's return temperature and the lowest supply temperature at which every
// body still covers its load.
//
// A body at inlet temperature t_in with the share α of the loop flow G
// through it emits Φ = Φ60 · (Δθ / 60)ⁿ with Δθ = t_in − Φ / (2·α·G) − t_room
// (its mean water temperature less its room); the loop water after it is
// t_in − Φ / G.  The one unknown of each body is solved in turn down the loop.
// Flows are in kg/h (= l/h of water), so that G is in kcal/h per K.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tervan {

// The supply temperatures the search for the lowest one goes through: a
// grid of 0,5 °C up to 110 °C.
inline constexpr double kCheckStep = 0.5;
inline constexpr double kCheckHighestSupply = 110.0;

struct CheckBody {
    std::string label;   // the body's label on its sheet
    double load = 0;     // kcal/h
    double output60 = 0; // kcal/h of the installed body at a mean excess of 60 K
    double exponent = 1.3;
    double roomTemp = 0; // °C
    std::string body;    // the installed body's designation (shown only)
};

struct CheckLoop {
    std::int16_t sheetNo = 0;
    std::string loopNo;      // the loop's label on its sheet
    double flow = 0;         // kg/h, as designed
    double bypassShare = 1;  // α: the share of the loop flow through each body
    double designSupply = 0; // °C, the supply temperature the sheet was sized for
    bool calculated = true;  // a sheet without valid results is not checked
    std::vector<CheckBody> bodies;
};

// One body at a supply temperature.
struct BodyCheck {
    double tempIn = 0;           // °C, the loop water reaching it
    double tempOut = 0;          // °C, the water leaving the body itself
    double output = 0;           // kcal/h
    double shortfall = 0;        // kcal/h: load − output when the output is less, else 0
    double shortfallPercent = 0; // of the load
    bool marked = false;         // short by more than the tolerance
};

// Why a loop has no figures.
enum class LoopSkip {
    None,
    NotCalculated, // its sheet holds no valid results
    NoFlow,        // its flow is not above 0
};

struct LoopCheck {
    LoopSkip skip = LoopSkip::None;
    // What the loop was checked with: its flow at the check (the design flow
    // times the flow factor, kg/h), the share α of it through each body, and
    // the supply temperature its sheet was sized for (°C).
    double flow = 0;
    double bypassShare = 1;
    double designSupply = 0;
    std::vector<BodyCheck> bodies; // one per body of the loop
    double returnTemp = 0;         // °C, the water after the last body
    // The lowest supply temperature (on the 0,5 °C grid) at which every body
    // covers its load; empty when not even kCheckHighestSupply does.
    std::optional<double> lowestSupply;
    // The bodies (0-based) that fall short 0,5 °C below it (or at the
    // highest supply temperature when there is none).
    std::vector<int> limitingBodies;
    // Its figures still to come (with the search, see CheckFirstFiguresTold):
    // no bodies' figures yet.
    bool pending = false;
    bool checked() const { return skip == LoopSkip::None; }
};

// One body's output when water at `tempIn` reaches it with `bodyFlow`
// (α·G, kg/h) passing through it: the root of the body's characteristic and
// its outlet, 0 for water not warmer than the room or no flow.
double BodyOutputAt(const CheckBody &body, double tempIn, double bodyFlow);

// Whether a body's output covers its load within `tolerancePercent`.
bool Covers(double load, double output, double tolerancePercent);

// One body reached by water at `tempIn` in a loop of flow `flow` (kg/h) of
// which the share `bypassShare` passes through it: its output, outlet,
// shortfall and mark.  The one step of every walk down a loop; the loop
// water after it is tempIn − output / flow.
BodyCheck CheckBodyAt(const CheckBody &body, double tempIn, double flow, double bypassShare,
                      double tolerancePercent);

// The loop at supply temperature `supply` with its flow times `flowFactor`;
// bodies short by more than `tolerancePercent` of their load are marked.
// The lowest supply temperature and the bodies that limit it are found
// with the same flow and tolerance.
LoopCheck CheckLoopAt(const CheckLoop &loop, double supply, double flowFactor, double tolerancePercent);

// The bodies of a loop at `supply`, without the search.
std::vector<BodyCheck> WalkLoopAt(const CheckLoop &loop, double supply, double flowFactor,
                                  double tolerancePercent, double *returnTemp = nullptr);

// A group of loops fed at the same supply temperature (a level, the whole
// building): sheet numbers.
struct LoopGroup {
    std::int16_t level = 0; // 0 for the whole building
    std::vector<std::int16_t> sheets;
};

// Which loops and bodies hold a group's lowest supply temperature up.
struct LimitingBody {
    std::int16_t sheetNo = 0;
    int body = 0; // 0-based
};
struct GroupCheck {
    std::int16_t level = 0;
    // The lowest supply temperature at which every checked loop of the group
    // covers its loads; empty when one loop has none, or none was checked.
    std::optional<double> lowestSupply;
    bool anyChecked = false;
    std::vector<std::int16_t> limitingLoops; // sheet numbers
    std::vector<LimitingBody> limitingBodies;
    std::vector<std::int16_t> unchecked; // loops of the group not checked
};

struct StudyCheck {
    double supply = 0, flowFactor = 1, tolerancePercent = 0;
    std::vector<LoopCheck> loops; // one per loop of the input, in its order
    std::vector<GroupCheck> levels;
    GroupCheck building;
    // false while the loops' lowest supply temperatures and the groups are
    // still being searched (SettleSearches completes them)
    bool searched = true;
    // Why the search of a check not searched failed (empty: it did not).
    std::string searchFailure;
};

// The whole check: every loop, every group of `levels` (sheets not in the
// input are passed over), and the building (every loop).  `earlier`, a check
// of the same loops and levels, lends its lowest supply temperatures when it
// was made with the same flow factor and tolerance (they do not depend on
// the supply temperature checked).
StudyCheck CheckStudy(const std::vector<CheckLoop> &loops, const std::vector<LoopGroup> &levels,
                      double supply, double flowFactor, double tolerancePercent,
                      const StudyCheck *earlier = nullptr);

// Told of the loops checked so far out of all of them; false stops the
// check.
using CheckProgress = std::function<bool(std::size_t done, std::size_t total)>;
// The whole check, telling `progress` as it goes (before the first loop and
// after each run of loops); nothing when `progress` stopped it.
std::optional<StudyCheck> CheckStudyTold(const std::vector<CheckLoop> &loops,
                                         const std::vector<LoopGroup> &levels, double supply,
                                         double flowFactor, double tolerancePercent,
                                         const StudyCheck *earlier, const CheckProgress &progress);

// The same without the searches for the lowest supply temperatures: the
// figures at `supply` only, `searched` false, unless `earlier` lends them.
std::optional<StudyCheck> CheckFiguresTold(const std::vector<CheckLoop> &loops,
                                           const std::vector<LoopGroup> &levels, double supply,
                                           double flowFactor, double tolerancePercent,
                                           const StudyCheck *earlier, const CheckProgress &progress);

// The same with the figures of the first `first` loops alone: the others'
// are pending, to come with the search (LowestSearch given the supply
// temperature), which a large study's window starts once the first figures
// are on screen.
std::optional<StudyCheck> CheckFirstFiguresTold(const std::vector<CheckLoop> &loops,
                                                const std::vector<LoopGroup> &levels, double supply,
                                                double flowFactor, double tolerancePercent, std::size_t first,
                                                const CheckProgress &progress);

// One loop's search: its lowest supply temperature and the bodies that
// limit it, and its figures when the search was asked for them.
struct LoopLowest {
    std::optional<double> lowestSupply;
    std::vector<int> limitingBodies;
    std::optional<LoopCheck> figures;
};

// Puts the searches (one per loop, made with the check's flow factor and
// tolerance) into `check`, made of the same loops and levels, with its
// groups, and the figures they bring into its pending loops; `check` is
// then searched.
void SettleSearches(const std::vector<CheckLoop> &loops, const std::vector<LoopGroup> &levels,
                    std::vector<LoopLowest> searches, StudyCheck &check);

// The searches of a study's loops on a thread of their own, so that the
// figures can be shown before they are done.
class LowestSearch {
public:
    // Told on the search's thread after each run of loops; the last telling,
    // done == total, comes once every result is in.
    using Told = std::function<void(std::size_t done, std::size_t total)>;
    // Told on the search's thread, in place of the last telling, when the
    // search failed (why, in Greek); its results are then dropped.
    using Failed = std::function<void(const std::string &why)>;

    LowestSearch() = default;
    LowestSearch(const LowestSearch &) = delete;
    LowestSearch &operator=(const LowestSearch &) = delete;
    ~LowestSearch() { stop(); }

    // Searches `loops` (read until finished or stopped: they must stay as
    // they are) with the flow factor and tolerance; a search running is
    // stopped first.  With `figuresAt`, it also makes the figures of the
    // loops from `figuresFrom` on at that supply temperature.
    void start(const std::vector<CheckLoop> &loops, double flowFactor, double tolerancePercent, Told told,
               Failed failed = {}, std::optional<double> figuresAt = std::nullopt,
               std::size_t figuresFrom = 0);
    // Stops the search and waits for its thread; its results are dropped.
    void stop();
    // Once told done == total: waits for the thread and hands the results.
    std::vector<LoopLowest> finish();
    bool started() const { return thread_.joinable(); }
    double flowFactor() const { return flowFactor_; }
    double tolerancePercent() const { return tolerancePercent_; }

    // A test makes every search fail at its first loop (true) or not.
    static void FailForTest(bool fail);

private:
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::vector<LoopLowest> results_;
    double flowFactor_ = 0, tolerancePercent_ = 0;
};

} // namespace tervan
