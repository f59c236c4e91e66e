/*
 * Lets tests describe a layout tree through calls and measure text without a font. add() keeps
 * each node's children in a list of its own, so siblings need not be added in a row, and build()
 * flattens those lists into one children array.
 */
#pragma once
// Builds LayoutTree values for tests from a parent-first description.
#include "velmora/ui/layout.hpp"

#include <cmath>
#include <vector>

namespace velmora::ui::test {

class TreeBuilder {
  public:
    uint32_t add(const Style& style, std::optional<uint32_t> parent = {}) {
        const auto id = static_cast<uint32_t>(nodes_.size());
        LayoutNode n;
        n.style = style;
        nodes_.push_back(n);
        kids_.emplace_back();
        if (parent)
            kids_[*parent].push_back(id);
        else
            roots_.push_back(id);
        return id;
    }
    // Refers into the vector, so use it before the next add(), which may move the nodes.
    LayoutNode& node(uint32_t id) { return nodes_[id]; }
    [[nodiscard]] LayoutTree build() const {
        LayoutTree t;
        t.nodes = nodes_;
        t.roots = roots_;
        // If node 0 owns 1 and 2, and node 1 owns 3, children becomes {1, 2, 3}: node 0 starts at
        // 0, node 1 at 2.
        for (size_t i = 0; i < nodes_.size(); ++i) {
            t.nodes[i].first_child = static_cast<uint32_t>(t.children.size());
            t.nodes[i].child_count = static_cast<uint32_t>(kids_[i].size());
            t.children.insert(t.children.end(), kids_[i].begin(), kids_[i].end());
        }
        return t;
    }

  private:
    std::vector<LayoutNode> nodes_;
    std::vector<std::vector<uint32_t>> kids_;
    std::vector<uint32_t> roots_;
};

// Fake text: every character 10 px wide, lines 20 px high, wrapping between characters.
class FakeText : public ContentMeasure {
  public:
    std::vector<int> chars; // per node
    Size measure(uint32_t node, std::optional<float> width, std::optional<float> max_width) override {
        const int n = node < chars.size() ? chars[node] : 0;
        const float room = width ? *width : (max_width ? *max_width : 1e9f);
        // 7 characters in 35 px: 3 per line, (7 + 2) / 3 = 3 lines, size 30 x 60. The minimums of
        // 1 avoid a division by zero and give empty text one line.
        const int per_line = std::max(1, static_cast<int>(std::floor(room / 10.0f)));
        const int lines = std::max(1, (n + per_line - 1) / per_line);
        return {static_cast<float>(std::min(n, per_line) * 10), static_cast<float>(lines * 20)};
    }
};

inline Style sized(float w, float h) {
    Style s;
    s.width = Val::px(w);
    s.height = Val::px(h);
    return s;
}

} // namespace velmora::ui::test
