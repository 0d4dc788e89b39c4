/*
 * Builds the heating network files from the level records and the stored sheets, and writes them
 * as one change. BuildNetworkFiles reads the sheets and builds the end-feed network with
 * BuildEdgeNetwork. When the boiler stands on an intermediate level, it also builds that network
 * from the edge set with BuildInterNetwork. CommitNetworkFiles then writes every file through
 * scratch files and a single file commit. PlaceSheets checks that each sheet lies on exactly one
 * correctly numbered level before any node is given, and AppendLevelBodies adds the level body
 * records both builds share.
 */
#include "levels/networkbuild.h"

#include <algorithm>
#include <stdexcept>

#include "levels/levelfiles.h"
#include "platform/recordcommit.h"
#include "platform/recordfile.h"
#include "sheets/sheetrecords.h"

namespace tervan {

namespace fs = std::filesystem;

namespace {

// The largest node number a section may use; NodeFits and the level-count check in
// BuildEdgeNetwork reject anything above it.
constexpr int kMaxNode = 999;
// The length of each level body record; the intermediate plan also adds 0.01 to record 2's length
// for its level-1 body.
constexpr float kBodyLength = 0.01f;

// Where each sheet lies: level of sheet s at [s - 1]; each level's entries.
struct Placement {
    // Stays Ok unless PlaceSheets stopped early, and then both vectors are empty.
    BuildStatus status = BuildStatus::Ok;
    // Indexed by sheet number minus 1; 0 means the sheet is on no level yet.
    std::vector<std::int16_t> levelOf;
    std::vector<std::vector<std::int16_t>> lists; // per level, as listed
};

// Stops at the first problem, in level order. Record, level and section numbers must all equal the
// position n, counted from 1. Each level must list loops, each listed number must be a stored
// sheet from 1 to SheetCount, and no sheet may appear twice, even on the same level. Example: with
// 3 sheets and the lists "1,2" and "3", levelOf becomes {1,1,2}, while a list of "1,1" gives
// SheetTwice.
Placement PlaceSheets(const std::vector<FloorRecord> &levels, const StudySheets &study) {
    Placement p;
    const int sheets = study.SheetCount();
    p.levelOf.assign(static_cast<size_t>(sheets), 0);
    for (size_t i = 0; i < levels.size(); ++i) {
        const FloorRecord &lv = levels[i];
        const auto n = static_cast<std::int16_t>(i + 1);
        if (lv.RecNo != n || lv.LevelNo != n || lv.SectionNo != n)
            return {BuildStatus::LevelMisnumbered, {}, {}};
        if (IsEmptyText(lv.LoopList))
            return {BuildStatus::LevelWithoutLoops, {}, {}};
        p.lists.push_back(ParseCommaList(TrimmedText(lv.LoopList)));
        for (std::int16_t s : p.lists.back()) {
            if (s < 1 || s > sheets)
                return {BuildStatus::UnknownSheet, {}, {}};
            if (p.levelOf[static_cast<size_t>(s - 1)] != 0)
                return {BuildStatus::SheetTwice, {}, {}};
            p.levelOf[static_cast<size_t>(s - 1)] = n;
        }
    }
    // After every level is walked, a sheet still at 0 lies on no level and fails the build.
    for (std::int16_t l : p.levelOf)
        if (l == 0)
            return {BuildStatus::SheetNotPlaced, {}, {}};
    return p;
}

// Appends one level body for each level 1 .. N - 1, from the node records;
// `adjust` gives each body its builder's own fields.
template <class Adjust>
void AppendLevelBodies(std::vector<FloorRecord> &final, const std::vector<SheetNodeRecord> &nodes,
                       int levelCount, const StudySheets &study, const std::string &title, Adjust adjust) {
    // Per level, it holds the sheets whose node records point at it, in node order, and the supply
    // and return nodes of the last such node. Both builds give every loop of a level the same pair
    // of nodes, so the last one stands for all of them.
    struct LevelSums {
        std::vector<std::int16_t> sheets;
        std::int16_t supply = 0, ret = 0;
        SheetSums sums;
    };
    std::vector<LevelSums> per(static_cast<size_t>(levelCount));
    for (const SheetNodeRecord &node : nodes) {
        // Nodes whose level lies outside 1 .. levelCount are skipped rather than indexing past the
        // end of per.
        if (node.LevelNo < 1 || node.LevelNo > levelCount)
            continue;
        LevelSums &l = per[static_cast<size_t>(node.LevelNo - 1)];
        l.sheets.push_back(node.SheetNo);
        l.supply = node.SupplyNode;
        l.ret = node.ReturnNode;
    }
    // The sums are taken for every level, the top included, although only the levels below the top
    // get a body.
    for (LevelSums &l : per)
        l.sums = SumSheetsData(study, JoinCommaList(l.sheets) + ",");
    // The bodies are numbered on from the records already in final. With the 2N - 1 riser records
    // of the edge build, the body of level lv becomes record 2N - 1 + lv.
    const auto n = static_cast<std::int16_t>(final.size());
    // The top level gets no body here; in the edge build, its own level record is doubled in
    // length and marked as its body instead.
    for (int lv = 1; lv < levelCount; ++lv) {
        const LevelSums &l = per[static_cast<size_t>(lv - 1)];
        FloorRecord body;
        body.LevelNo = static_cast<std::int16_t>(lv);
        // The name comes from the level's supply and return nodes; in the edge build with N = 4,
        // level 2 gives nodes 2 and 5.
        body.SectionName = SectionNameOf(std::to_string(l.supply), std::to_string(l.ret));
        body.LoopList = JoinCommaList(l.sheets);
        body.LevelLoad = l.sums.load;
        body.LevelOutput = l.sums.output;
        body.Flow = l.sums.flow;
        body.MaxLoopDrop = l.sums.maxDrop;
        body.MaxDropSheet = l.sums.maxSheet;
        body.Subject = SubjectOf(study.sheets, title);
        body.SectionNo = body.RecNo = static_cast<std::int16_t>(n + lv);
        body.TeesBranch = 1;
        body.LevelBody = 1;
        body.Length = kBodyLength;
        // adjust runs last, so it can override any field set above, including the section number
        // and the length.
        adjust(lv, body);
        final.push_back(body);
    }
}

// Keeps the order of the records, so the position in the vector is the position in the file.
std::vector<Record> Records(const std::vector<FloorRecord> &records) {
    std::vector<Record> out;
    out.reserve(records.size());
    for (const FloorRecord &r : records)
        out.push_back(r.ToRecord());
    return out;
}

std::vector<Record> Records(const std::vector<SheetNodeRecord> &records) {
    std::vector<Record> out;
    out.reserve(records.size());
    for (const SheetNodeRecord &r : records)
        out.push_back(r.ToRecord());
    return out;
}

// One network file of a build: its name and its records.
struct NetworkFile {
    const char *name;
    std::vector<Record> records;
};

// The network files of one build as one change: every file is written as
// its scratch file first, then they replace the files (and `removed` go)
// together through the file commit.  A failure on the way throws and leaves
// every file as it was, without a scratch file.
void CommitNetworkFiles(const fs::path &folder, const std::vector<NetworkFile> &files,
                        const std::vector<const char *> &removed) {
    // The scratch names are collected first, so that recovery and the abandoning of the change
    // find the scratch files of exactly this set.
    std::vector<std::string> scratches;
    for (const NetworkFile &f : files)
        scratches.push_back(ScratchPath(folder / f.name).filename().string());
    // an interrupted change is finished first: its marker is not overwritten
    RecoverCommit(folder, scratches, ProgramFolderRecordLength);
    FileCommit change(folder);
    std::vector<fs::path> written;
    try {
        for (const NetworkFile &f : files) {
            const fs::path scratch = ScratchPath(folder / f.name);
            // The record length is taken from the first record; an empty set uses length 1 and
            // writes nothing, so its file is created empty.
            WriteFlushedFile(scratch, f.records.empty() ? 1 : f.records.front().size(), [&](RecordFile &out) {
                std::string image;
                for (const Record &r : f.records)
                    image += r.bytes();
                if (!image.empty())
                    out.writeRun(1, image);
            });
            // Each scratch file is remembered as soon as it exists, so a throw while writing a
            // later file removes it too.
            written.push_back(scratch);
            CommitStep("scratch written");
            change.replace(f.name, scratch.filename().string());
        }
    } catch (...) {
        std::error_code ec;
        for (const fs::path &p : written)
            fs::remove(p, ec);
        throw;
    }
    // The files to delete are added after all the replacements, so they go in the same commit.
    for (const char *name : removed)
        change.remove(name);
    try {
        change.commit();
    } catch (const CommitUnfinished &e) {
        // made in part: no mixed set stays.  The files are derived from the
        // levels and built again, so the whole set goes and the change is
        // given up; a file that cannot go leaves the change to the recovery
        // of the next start.
        std::string kept;
        // A missing file is no error here: fs::remove returns false and clears the code, so only a
        // real failure adds the name to kept.
        for (const NetworkFile &f : files) {
            std::error_code ec;
            if (!fs::remove(folder / f.name, ec) && ec)
                kept += (kept.empty() ? "" : ", ") + std::string(f.name);
        }
        for (const char *name : removed) {
            std::error_code ec;
            if (!fs::remove(folder / name, ec) && ec)
                kept += (kept.empty() ? "" : ", ") + std::string(name);
        }
        // The pending change is abandoned only when every file is gone. Otherwise it is left for
        // recovery at the next start, and the message lists the files that stayed.
        if (kept.empty()) {
            AbandonCommit(folder, scratches);
            throw RecordFileError("... Τα Αρχεία τού Δικτύου ΔΕΝ γράφτηκαν όλα· όσα υπήρχαν διαγράφηκαν "
                                  "και θα δημιουργηθούν ξανά ...\r" +
                                  std::string(e.what()));
        }
        throw RecordFileError("... Τα Αρχεία τού Δικτύου ΔΕΝ γράφτηκαν όλα· η αλλαγή θα ολοκληρωθεί "
                              "στην επόμενη εκκίνηση τού Προγράμματος (< " +
                              kept + " >) ...\r" + std::string(e.what()));
    }
}

bool NodeFits(int node) {
    return node >= 0 && node <= kMaxNode;
}

} // namespace

// Ok gives an empty string; every other status gives its reason, followed by the line saying the
// network files were not created.
std::string BuildStatusText(BuildStatus status) {
    const char *why = "";
    switch (status) {
    case BuildStatus::Ok:
        return {};
    case BuildStatus::TooFewLevels:
        why = "... Το Δίκτυο πολλών Επιπέδων χρειάζεται τουλάχιστον δύο Θερμαινόμενα Επίπεδα ...";
        break;
    case BuildStatus::LevelMisnumbered:
        why = "... Η Αρίθμηση των Θερμαινόμενων Επιπέδων στο Αρχείο Επιπέδων δεν είναι σωστή ...";
        break;
    case BuildStatus::LevelWithoutLoops:
        why = "... ΥΠΑΡΧΟΥΝ ΘΕΡΜΑΙΝΟΜΕΝΑ ΕΠΙΠΕΔΑ, ΓΙΑ ΤΑ ΟΠΟΙΑ ΔΕΝ ΕΧΕΤΕ ΚΑΤΑΧΩΡΗΣΕΙ ΒΡΟΧΟΥΣ !!...";
        break;
    case BuildStatus::SheetNotPlaced:
        why = "... ΥΠΑΡΧΟΥΝ ΒΡΟΧΟΙ (ΦΥΛΛΑ ΥΠΟΛΟΓΙΣΜΩΝ), ΠΟΥ ΔΕΝ ΑΝΗΚΟΥΝ ΣΕ ΚΑΠΟΙΟ ΕΠΙΠΕΔΟ !!...";
        break;
    case BuildStatus::SheetTwice:
        why = "... ΥΠΑΡΧΟΥΝ ΒΡΟΧΟΙ (ΦΥΛΛΑ ΥΠΟΛΟΓΙΣΜΩΝ), ΠΟΥ ΑΝΗΚΟΥΝ ΣΕ ΠΕΡΙΣΣΟΤΕΡΑ ΑΠΟ ΕΝΑ ΕΠΙΠΕΔΟ !!...";
        break;
    case BuildStatus::UnknownSheet:
        why = "... ΚΑΠΟΙΟ ΕΠΙΠΕΔΟ ΠΕΡΙΛΑΜΒΑΝΕΙ ΦΥΛΛΟ ΥΠΟΛΟΓΙΣΜΩΝ, ΠΟΥ ΔΕΝ ΥΠΑΡΧΕΙ !!...";
        break;
    case BuildStatus::NodeTooLarge:
        why = "... ΚΑΠΟΙΟΣ ΚΟΜΒΟΣ ΤΟΥ ΔΙΚΤΥΟΥ ΞΕΠΕΡΝΑ ΤΟΝ ΑΡΙΘΜΟ 999 !!...";
        break;
    case BuildStatus::NodeNotFound:
        why = "... ΔΕΝ ΒΡΕΘΗΚΑΝ ΟΙ ΚΟΜΒΟΙ ΚΑΠΟΙΟΥ ΤΜΗΜΑΤΟΣ (ΑΛΛΑΓΜΕΝΕΣ ΟΝΟΜΑΣΙΕΣ ΤΜΗΜΑΤΩΝ) !!...";
        break;
    case BuildStatus::BoilerNotIntermediate:
        why = "... Ο ΛΕΒΗΤΑΣ ΔΕΝ ΒΡΙΣΚΕΤΑΙ ΣΕ ΕΝΔΙΑΜΕΣΟ ΕΠΙΠΕΔΟ ...";
        break;
    case BuildStatus::FileError:
        why = "... ΣΦΑΛΜΑ ΚΑΤΑ ΤΗΝ ΕΓΓΡΑΦΗ ΤΩΝ ΑΡΧΕΙΩΝ ΤΟΥ ΔΙΚΤΥΟΥ !!...";
        break;
    }
    return std::string(why) + "\r... Τα Αρχεία τού Δικτύου ΔΕΝ δημιουργήθηκαν ...";
}

// Builds the end-feed network from N >= 2 levels. The double file holds the N level sections, then
// N - 1 return sections. The node file holds one record per sheet. The final file is the double
// file plus one body per level below the top.
EdgeBuild BuildEdgeNetwork(const std::vector<FloorRecord> &levels, const StudySheets &study,
                           const std::string &title) {
    const int N = static_cast<int>(levels.size());
    if (N < 2)
        return {BuildStatus::TooFewLevels, {}};
    const Placement place = PlaceSheets(levels, study);
    if (place.status != BuildStatus::Ok)
        return {place.status, {}};
    // The return riser uses nodes up to 2N - 2, so the level count alone can rule out the build
    // before any record is made.
    if (2 * N - 2 > kMaxNode)
        return {BuildStatus::NodeTooLarge, {}};

    EdgeBuild build;
    NetworkSet &set = build.set;

    // the riser sections: the levels' supply sections, then the returns
    set.doubleFloors = levels;
    FloorRecord &top = set.doubleFloors.back();
    // The top section is doubled in length and marked as the top level's body, since
    // AppendLevelBodies makes none for the top.
    top.Length = top.Length * 2;
    top.LevelBody = 1;
    std::string to = EndNode(top.SectionName);
    std::int16_t ord = 0;
    // The return sections are copies of levels N - 1 down to 1, each running one node further on
    // from the top section's end. Example: with N = 3 and the top ending at node 3, level 2's copy
    // becomes 3 to 4 and level 1's becomes 4 to ANT.
    for (int i = N - 1; i >= 1; --i) {
        FloorRecord rec = levels[static_cast<size_t>(i - 1)];
        const std::string from = to;
        if (i > 1) {
            const int next = NodeValue(to) + 1;
            // A top section that ends on a large node can still push a later node past the limit,
            // so each step is checked.
            if (!NodeFits(next))
                return {BuildStatus::NodeTooLarge, {}};
            to = std::to_string(next);
        } else {
            to = "ANT";
        }
        rec.SectionName = SectionNameOf(from, to);
        // Placement has checked that level n's section number is n. The first return section
        // therefore becomes N + 1 and the next ones N + 2 .. 2N - 1, giving 2N - 1 records in all,
        // the count BuildInterNetwork checks.
        if (i == N - 1) {
            rec.SectionNo = static_cast<std::int16_t>(rec.SectionNo + 2);
            ord = rec.SectionNo;
            rec.RecNo = ord;
        } else {
            ++ord;
            rec.SectionNo = rec.RecNo = ord;
        }
        rec.TeesBranch = 0;
        rec.TeesThrough = 0;
        rec.TeesJunction = 1;
        set.doubleFloors.push_back(rec);
    }

    // the loops' nodes
    set.nodes.reserve(study.sheets.size());
    // Sheet s gets node record s. A loop on level L runs from supply node L to return node 2N - 1
    // - L; for example, level 1 of N = 3 gets nodes 1 and 4. The top level's loops take N - 1 and
    // N instead, which equal level N - 1's pair.
    for (int s = 1; s <= study.SheetCount(); ++s) {
        const std::int16_t L = place.levelOf[static_cast<size_t>(s - 1)];
        SheetNodeRecord node;
        node.RecNo = node.SheetNo = static_cast<std::int16_t>(s);
        node.LevelNo = L;
        node.SupplyNode = L;
        node.ReturnNode = static_cast<std::int16_t>(2 * N - 1 - L);
        if (L == N) {
            node.SupplyNode = static_cast<std::int16_t>(N - 1);
            node.ReturnNode = static_cast<std::int16_t>(N);
        }
        const SheetRecord &sheet = study.sheets[static_cast<size_t>(s - 1)];
        node.LoopLoad = sheet.Load;
        node.LoopFlow = sheet.Flow;
        node.LoopDrop = LoopDrop(study, sheet);
        set.nodes.push_back(node);
    }

    // the final file: the riser sections and a level body per level below the top
    set.finalFloors = set.doubleFloors;
    AppendLevelBodies(set.finalFloors, set.nodes, N, study, title, [](int, FloorRecord &) {});
    return build;
}

// Needs the edge set just built from the same levels and a boiler level B with 1 < B < N. It gives
// every loop new supply and return nodes, with the numbering starting at the boiler, and renames
// each riser section through those changes. Its final file has no record 2. A size mismatch with
// the edge set, or any node that cannot be mapped, fails the whole build with NodeNotFound.
EdgeBuild BuildInterNetwork(const std::vector<FloorRecord> &levels, const NetworkSet &edge,
                            const StudySheets &study, std::int16_t boiler, const std::string &title) {
    const int N = static_cast<int>(levels.size());
    const int B = boiler;
    if (N < 3 || B < 2 || B > N - 1)
        return {BuildStatus::BoilerNotIntermediate, {}};
    const Placement place = PlaceSheets(levels, study);
    if (place.status != BuildStatus::Ok)
        return {place.status, {}};
    if (edge.doubleFloors.size() != static_cast<size_t>(2 * N - 1) ||
        edge.nodes.size() != static_cast<size_t>(study.SheetCount()))
        return {BuildStatus::NodeNotFound, {}};

    EdgeBuild build;
    NetworkSet &set = build.set;

    // the loops' new nodes, level by level
    set.nodes = edge.nodes;
    // Sets the same pair of nodes on every sheet the level lists, in place, in the copy of the
    // edge nodes.
    auto give = [&](int lv, int supply, int ret) {
        for (std::int16_t s : place.lists[static_cast<size_t>(lv - 1)]) {
            SheetNodeRecord &node = set.nodes[static_cast<size_t>(s - 1)];
            node.SupplyNode = static_cast<std::int16_t>(supply);
            node.ReturnNode = static_cast<std::int16_t>(ret);
        }
    };
    // The boiler level gets 1 and N - 1, and the levels above it count up from there. Example:
    // with N = 5 and B = 3, levels 1 to 5 get the pairs (3,6), (3,6), (1,4), (2,5) and (2,5).
    give(B, 1, N - 1);
    for (int lv = B + 1; lv <= N - 1; ++lv)
        give(lv, lv - B + 1, N + lv - B - 1);
    const int topSupply = B == N - 1 ? 1 : N - B;
    const int topReturn = B == N - 1 ? N - 1 : 2 * N - B - 2;
    give(N, topSupply, topReturn);
    for (int lv = B - 1; lv >= 2; --lv)
        give(lv, topSupply + (B - lv), topReturn + (B - lv));
    // Level 1 copies the nodes level 2 now holds, so this must run after every other level has
    // been given its nodes.
    const auto level2 = std::find_if(set.nodes.begin(), set.nodes.end(),
                                     [](const SheetNodeRecord &n) { return n.LevelNo == 2; });
    if (level2 == set.nodes.end())
        return {BuildStatus::NodeNotFound, {}};
    const SheetNodeRecord second = *level2;
    give(1, second.SupplyNode, second.ReturnNode);

    // the riser sections: the end-feed ones without the return from level
    // 2, the last one moved up, every name renumbered
    const int m0 = 2 * N - 1;
    // Drops edge record 2N - 2, the return section copied from level 2, and moves the closing ANT
    // section up to number 2N - 2.
    set.doubleFloors.assign(edge.doubleFloors.begin(), edge.doubleFloors.begin() + (m0 - 2));
    FloorRecord last = edge.doubleFloors.back();
    last.RecNo = last.SectionNo = static_cast<std::int16_t>(m0 - 1);
    set.doubleFloors.push_back(last);
    const int m = 2 * N - 2;
    for (int r = 1; r <= m; ++r) {
        FloorRecord &rec = set.doubleFloors[static_cast<size_t>(r - 1)];
        const int oldStart = NodeValue(StartNode(rec.SectionName));
        const int oldEnd = NodeValue(EndNode(rec.SectionName));
        std::string startLabel = oldStart == 0 ? "ANT" : "";
        std::string endLabel = oldEnd == 0 ? "ANT" : "";
        // The section ending at ANT closes the return riser. It now starts at node N - 1, the
        // boiler level's return, and belongs to no level.
        if (oldEnd == 0) {
            rec.SectionName = SectionNameOf(std::to_string(N - 1), "ANT");
            rec.LevelNo = 0;
            continue;
        }
        int newStart = 0, newEnd = 0;
        // Record 2, the old level-2 supply section, takes level 2's new nodes and now stands for
        // level 1. The final file drops it and gives its section number to the level-1 body.
        if (r == 2) {
            newStart = second.SupplyNode;
            newEnd = second.ReturnNode;
            rec.LevelNo = 1;
        } else if (r >= 3) {
            enum class Side { Supply, Top, Return };
            // Records 3 .. N - 1 are supply sections, record N is the top, and the rest are
            // returns. An old node is mapped by finding a loop whose old edge node on that side
            // equals it and reading that loop's new node; the top takes both ends from the first
            // loop matched.
            const Side side = r < N ? Side::Supply : r == N ? Side::Top : Side::Return;
            bool startFound = !startLabel.empty(), endFound = false;
            for (size_t q = 0; q < edge.nodes.size() && !(startFound && endFound); ++q) {
                const SheetNodeRecord &was = edge.nodes[q];
                const SheetNodeRecord &now = set.nodes[q];
                const int e = side == Side::Supply ? was.SupplyNode : was.ReturnNode;
                const int mine = side == Side::Supply ? now.SupplyNode : now.ReturnNode;
                if (e == oldStart && !startFound) {
                    if (side == Side::Top) {
                        newStart = now.SupplyNode;
                        newEnd = now.ReturnNode;
                        endFound = true;
                    } else {
                        newStart = mine;
                    }
                    startFound = true;
                }
                if (e == oldEnd && !endFound) {
                    if (side == Side::Top) {
                        newEnd = now.ReturnNode;
                        newStart = now.SupplyNode;
                        startFound = true;
                    } else {
                        newEnd = mine;
                    }
                    endFound = true;
                }
            }
            if (!(startFound && endFound))
                return {BuildStatus::NodeNotFound, {}};
            // Supply and top sections are named in ascending node order and returns in descending
            // order, since a mapping can reverse the ends.
            const bool ascending = side != Side::Return;
            if (startLabel.empty() && ((ascending && newStart > newEnd) || (!ascending && newStart < newEnd)))
                std::swap(newStart, newEnd);
            if (side == Side::Supply) {
                rec.TeesBranch = 0;
                rec.TeesThrough = 1;
                rec.TeesJunction = 0;
            } else {
                rec.TeesBranch = 0;
                rec.TeesThrough = 0;
                rec.TeesJunction = 1;
            }
        }
        // Record 1 always runs from ANT to node 1, the boiler level's supply, and is given the
        // boiler level.
        if (r == 1) {
            startLabel = "ANT";
            endLabel = "1";
            rec.LevelNo = boiler;
        }
        // Only records 1 and 2 and the top keep a level; every other riser section belongs to
        // none.
        if (r >= 3 && r != N)
            rec.LevelNo = 0;
        if (!NodeFits(newStart) || !NodeFits(newEnd))
            return {BuildStatus::NodeTooLarge, {}};
        if (startLabel.empty())
            startLabel = std::to_string(newStart);
        if (endLabel.empty())
            endLabel = std::to_string(newEnd);
        rec.SectionName = SectionNameOf(startLabel, endLabel);
    }

    // the final file: without record 2, with the level bodies, renumbered
    std::vector<FloorRecord> final = set.doubleFloors;
    // Record 2's length is read before AppendLevelBodies runs, and the level-1 body takes it plus
    // 0.01.
    const float secondLength = final[1].Length;
    AppendLevelBodies(final, set.nodes, N, study, title, [&](int lv, FloorRecord &body) {
        body.TeesBranch = 0;
        // The boiler level's body gets a TeesThrough of 2, and every other body gets 1.
        body.TeesThrough = static_cast<std::int16_t>(lv == B ? 2 : 1);
        if (lv == 1) {
            body.SectionNo = 2;
            body.Length = static_cast<float>(static_cast<double>(secondLength) + 0.01);
        }
    });
    // Record 2 is dropped and the rest are renumbered from 1 in order; the bodies, first numbered
    // 2N - 2 + lv, all come after the risers.
    std::int16_t recNo = 0;
    for (FloorRecord &rec : final) {
        if (rec.RecNo == 2)
            continue;
        rec.RecNo = ++recNo;
        set.finalFloors.push_back(rec);
    }
    return build;
}

// Builds a fixed network for a single heated level. The double file holds a supply section ANT to
// 1, a body section 1 to 2 on level 2, and a return 2 to ANT. The final file adds a fourth record
// 1 to 2 on level 1 that lists every sheet. Both body records carry half of the totals of all the
// sheets.
SingleLevelBuild BuildSingleLevelNetwork(const FloorRecord &level1, const StudySheets &study,
                                         const std::string &title) {
    const float L = level1.Length;
    const std::int16_t sheets = study.SheetCount();
    std::string list;
    // Lists every sheet from 1 to SheetCount, for example "1,2,3" for three sheets, with no
    // trailing comma.
    for (int s = 1; s <= sheets; ++s) {
        if (s > 1)
            list += ',';
        list += std::to_string(s);
    }
    const SheetSums sums = SumSheetsData(study, list);
    SingleLevelBuild build;
    build.subject = SubjectOf(study.sheets, title);
    build.totals = {list, sums.load, sums.output, sums.flow, sums.maxDrop, sums.maxSheet};

    auto section = [&](const char *name, int no) {
        FloorRecord rec;
        rec.SectionName = name;
        rec.RecNo = rec.SectionNo = static_cast<std::int16_t>(no);
        rec.Subject = build.subject;
        return rec;
    };
    auto body = [&](FloorRecord &rec) {
        rec.LevelLoad = sums.load / 2;
        rec.LevelOutput = sums.output / 2;
        rec.Flow = sums.flow / 2;
        rec.MaxLoopDrop = sums.maxDrop;
        rec.LevelBody = 1;
    };
    FloorRecord supply = section("ANT/1  ", 1);
    supply.Length = L;
    FloorRecord twin = section("  1/2  ", 2);
    twin.LevelNo = 2;
    twin.LoopList = "2";
    body(twin);
    // The twin names sheet 2 as its drop sheet only when a second sheet exists and sheet 1 holds
    // the largest drop; for example, 3 sheets with the largest drop on sheet 1 give 2, and on
    // sheet 3 give 1.
    twin.MaxDropSheet = static_cast<std::int16_t>(sheets > 1 && sums.maxSheet == 1 ? 2 : 1);
    twin.Length = kBodyLength;
    FloorRecord back = section("  2/ANT", 3);
    back.Length = L;
    FloorRecord all = section("  1/2  ", 4);
    all.LevelNo = 1;
    // the field holds 200 characters: a longer list ends at its last whole number
    all.LoopList = list.size() <= 200 ? list : list.substr(0, list.rfind(',', 200));
    body(all);
    all.MaxDropSheet = sums.maxSheet;
    // every drop 0: no critical sheet; the length is sheet 1's
    const int lengthSheet = sums.maxSheet > 0 ? sums.maxSheet : 1;
    // With no sheets, or a drop sheet beyond the stored count, the record keeps its default
    // length.
    if (lengthSheet <= sheets)
        all.Length = study.sheets[static_cast<size_t>(lengthSheet - 1)].LoopLength;

    // Only the final file carries the all-sheets record.
    build.set.doubleFloors = {supply, twin, back};
    build.set.finalFloors = {supply, twin, back, all};
    return build;
}

// Any std::exception from reading, building or writing becomes FileError, with its text in
// result.error.
NetworkBuildResult BuildNetworkFiles(const fs::path &folder, const std::vector<FloorRecord> &levels,
                                     std::int16_t boilerLevel, const std::string &title) {
    NetworkBuildResult result;
    try {
        const StudySheets study = StudySheets::Read(folder);
        EdgeBuild edge = BuildEdgeNetwork(levels, study, title);
        result.edge = edge.status;
        // An edge failure returns before anything is written, so the earlier files stay as they
        // were.
        if (edge.status != BuildStatus::Ok)
            return result;
        // the level bodies carry the sheet store's subject: the study's now
        const std::string subject = SubjectOf(study.sheets, title);
        result.subject = subject;
        std::vector<NetworkFile> files = {{kEdgeDoubleFile, Records(edge.set.doubleFloors)},
                                          {kEdgeNodesFile, Records(edge.set.nodes)},
                                          {kEdgeFinalFile, Records(edge.set.finalFloors)}};
        std::vector<const char *> removed;
        const int N = static_cast<int>(levels.size());
        // The intermediate plan is tried only for a boiler strictly between level 1 and N. If it
        // fails, the edge files are still written, and the old intermediate files are deleted in
        // the same change.
        if (1 < boilerLevel && boilerLevel < N) {
            const EdgeBuild inter = BuildInterNetwork(levels, edge.set, study, boilerLevel, subject);
            result.inter = inter.status;
            if (inter.status == BuildStatus::Ok) {
                files.push_back({kInterNodesFile, Records(inter.set.nodes)});
                files.push_back({kInterDoubleFile, Records(inter.set.doubleFloors)});
                files.push_back({kInterFinalFile, Records(inter.set.finalFloors)});
            } else {
                // no network of an earlier level plan stays beside the new one
                removed = {kInterNodesFile, kInterDoubleFile, kInterFinalFile};
            }
        } else {
            // the boiler at an end: an intermediate plan of an earlier
            // boiler position would be read in place of the new one
            for (const char *name : {kInterNodesFile, kInterDoubleFile, kInterFinalFile}) {
                std::error_code ec;
                // symlink_status does not follow links, so a broken link also counts as present
                // and is removed.
                if (fs::exists(fs::symlink_status(folder / name, ec)))
                    removed.push_back(name);
            }
        }
        CommitNetworkFiles(folder, files, removed);
        // Set only when the three intermediate files were added to the three edge files.
        result.interBuilt = files.size() > 3;
    } catch (const std::exception &e) {
        // nothing of the set was written
        result.edge = BuildStatus::FileError;
        result.interBuilt = false;
        result.error = e.what();
    }
    return result;
}

// Writes only the edge double and final files, so an edge node file or intermediate files from an
// earlier build stay as they are. Read, build and commit errors reach the caller.
SingleLevelBuild WriteSingleLevelNetwork(const fs::path &folder, const FloorRecord &level1,
                                         const std::string &title) {
    const StudySheets study = StudySheets::Read(folder);
    SingleLevelBuild build = BuildSingleLevelNetwork(level1, study, title);
    CommitNetworkFiles(folder,
                       {{kEdgeDoubleFile, Records(build.set.doubleFloors)},
                        {kEdgeFinalFile, Records(build.set.finalFloors)}},
                       {});
    return build;
}

} // namespace tervan
