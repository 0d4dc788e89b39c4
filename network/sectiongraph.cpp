#include "network/sectiongraph.h"

namespace tervan {

namespace {

constexpr unsigned char kBlank = ' ';

void Split(NodeKey key, unsigned char (&c)[3]) {
    c[0] = static_cast<unsigned char>(key >> 16);
    c[1] = static_cast<unsigned char>(key >> 8);
    c[2] = static_cast<unsigned char>(key);
}
NodeKey Join(const unsigned char (&c)[3]) {
    return (NodeKey{c[0]} << 16) | (NodeKey{c[1]} << 8) | NodeKey{c[2]};
}
// The characters between the blanks: first and past-the-last place.
void Bounds(const unsigned char (&c)[3], int &b, int &e) {
    b = 0;
    e = 3;
    while (b < e && c[b] == kBlank)
        ++b;
    while (e > b && c[e - 1] == kBlank)
        --e;
}

} // namespace

NodeKey KeyOf(std::string_view t) {
    unsigned char c[3] = {kBlank, kBlank, kBlank};
    for (size_t i = 0; i < 3 && i < t.size(); ++i)
        c[i] = static_cast<unsigned char>(t[i]);
    return Join(c);
}
NodeKey StartKey(const std::string &name) {
    return KeyOf(std::string_view(name).substr(0, 3));
}
NodeKey EndKey(const std::string &name) {
    return KeyOf(name.size() >= 3 ? std::string_view(name).substr(name.size() - 3) : std::string_view(name));
}

NodeKey RightAligned(NodeKey node) {
    unsigned char c[3], out[3] = {kBlank, kBlank, kBlank};
    Split(node, c);
    int b, e;
    Bounds(c, b, e);
    for (int i = e - 1, o = 2; i >= b; --i, --o)
        out[o] = c[i];
    return Join(out);
}
NodeKey LeftAligned(NodeKey node) {
    unsigned char c[3], out[3] = {kBlank, kBlank, kBlank};
    Split(node, c);
    int b, e;
    Bounds(c, b, e);
    for (int i = b, o = 0; i < e; ++i, ++o)
        out[o] = c[i];
    return Join(out);
}
NodeKey Trimmed(NodeKey node) {
    // Trimmed texts of at most 3 characters are equal when their
    // left-aligned forms are.
    return LeftAligned(node);
}
std::string TextOf(NodeKey node) {
    unsigned char c[3];
    Split(node, c);
    int b, e;
    Bounds(c, b, e);
    return std::string(reinterpret_cast<const char *>(c) + b, static_cast<size_t>(e - b));
}

int SectionGraph::id(NodeKey key) {
    // try_emplace: a node seen before costs a look-up, not a new entry
    const auto [it, added] = ids_.try_emplace(key, static_cast<int>(keys_.size()));
    if (added) {
        keys_.push_back(key);
        firstEnding_.push_back(kNone);
        firstStarting_.push_back(kNone);
    }
    return it->second;
}

SectionGraph::SectionGraph(const std::vector<SectionNameRow> &names) {
    const size_t n = names.size();
    ids_.reserve(2 * n + 1);
    keys_.reserve(2 * n + 1);
    id(kPumpNode); // node 0
    supplyNode_.resize(n);
    returnNode_.resize(n);
    for (size_t s = 0; s < n; ++s) {
        const NodeKey startKey = StartKey(names[s].name), endKey = EndKey(names[s].name);
        const int start = id(startKey);
        const int end = id(endKey);
        if (firstStarting_[static_cast<size_t>(start)] == kNone)
            firstStarting_[static_cast<size_t>(start)] = static_cast<int>(s);
        if (firstEnding_[static_cast<size_t>(end)] == kNone)
            firstEnding_[static_cast<size_t>(end)] = static_cast<int>(s);
        supplyNode_[s] = id(LeftAligned(startKey));
        returnNode_[s] = id(RightAligned(endKey));
    }
}

} // namespace tervan
