// The sections as a graph of their nodes, for the walks of the calculation:
// every node text is numbered once, and each node knows the first section
// (in table order) that starts at it and the first that ends at it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "network/networkresults.h"

namespace tervan {

// A node text of 3 characters (code page bytes) as one number.
using NodeKey = std::uint32_t;
NodeKey KeyOf(std::string_view threeBytes);
// The start node (first 3 bytes) and end node (last 3 bytes) of a name.
NodeKey StartKey(const std::string &name);
NodeKey EndKey(const std::string &name);
// The node trimmed and set right (start place) or left (end place) in its 3
// characters.
NodeKey RightAligned(NodeKey node);
NodeKey LeftAligned(NodeKey node);
// The node's characters without the blanks around them, as a key.
NodeKey Trimmed(NodeKey node);
std::string TextOf(NodeKey node);

inline const NodeKey kPumpNode = KeyOf("ANT");

class SectionGraph {
public:
    static constexpr int kNone = -1;

    explicit SectionGraph(const std::vector<SectionNameRow> &names);

    int sectionCount() const { return static_cast<int>(supplyNode_.size()); }
    int nodeCount() const { return static_cast<int>(keys_.size()); }
    int pump() const { return 0; }
    // The node a supply walk looks for after section s: its start node
    // left-aligned (compared with the stored end nodes).
    int supplyNode(int s) const { return supplyNode_[static_cast<size_t>(s)]; }
    // The node a return walk looks for after section s: its end node
    // right-aligned (compared with the stored start nodes).
    int returnNode(int s) const { return returnNode_[static_cast<size_t>(s)]; }
    // The first section whose stored end node / start node is the node.
    int firstEnding(int node) const { return firstEnding_[static_cast<size_t>(node)]; }
    int firstStarting(int node) const { return firstStarting_[static_cast<size_t>(node)]; }
    std::string nodeText(int node) const { return TextOf(keys_[static_cast<size_t>(node)]); }

private:
    int id(NodeKey key);

    std::unordered_map<NodeKey, int> ids_;
    std::vector<NodeKey> keys_;
    std::vector<int> supplyNode_, returnNode_, firstEnding_, firstStarting_;
};

} // namespace tervan
