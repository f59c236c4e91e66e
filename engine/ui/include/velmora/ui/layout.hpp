#pragma once
// Flexbox layout over a flat tree of nodes. Pure code: no ECS and no GPU, so it is tested with a
// fixed viewport and measured with a benchmark.
#include "velmora/ui/style.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace velmora::ui {

struct Size {
    float width = 0, height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    [[nodiscard]] bool contains(float px, float py) const {
        return px >= x && py >= y && px < x + width && py < y + height;
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// Sizes of leaf content such as text; `width` is given when the node's width is already fixed,
// `max_width` is the room available for wrapping.
class ContentMeasure {
  public:
    virtual ~ContentMeasure() = default;
    [[nodiscard]] virtual Size measure(uint32_t node, std::optional<float> width,
                                       std::optional<float> max_width) = 0;
};

struct LayoutNode {
    Style style;
    uint32_t first_child = 0; // index into LayoutTree::children
    uint32_t child_count = 0;
    float scroll_y = 0;              // requested scroll offset of a scroll container (logical pixels)
    bool measured = false;           // a leaf whose content size comes from ContentMeasure
    int32_t z_local = 0;             // order among siblings
    std::optional<int32_t> z_global; // when set, the node and its subtree stack against all roots
};

struct LayoutTree {
    std::vector<LayoutNode> nodes;
    std::vector<uint32_t> children; // child lists, each a contiguous run
    std::vector<uint32_t> roots;    // laid out against the viewport

    [[nodiscard]] std::span<const uint32_t> children_of(uint32_t node) const {
        const LayoutNode& n = nodes[node];
        return {children.data() + n.first_child, n.child_count};
    }
};

// Computed values, in physical pixels (logical pixels times the scale factor).
struct LayoutBox {
    Rect rect;            // border box in window coordinates
    Rect clip;            // what of it may be drawn, after every clipping ancestor
    Size content;         // scroll containers: the height of everything inside the borders
    Size view;            // the padding box: what a scroll container shows at once
    float scroll_y = 0;   // the offset applied, clamped to 0..content - view
    bool visible = false; // false under display none
    float padding[4]{};   // left, top, right, bottom
    float border[4]{};
};

struct LayoutOptions {
    Size viewport;   // physical pixels
    float scale = 1; // logical to physical pixels
};

// Fills `out` (resized to the node count). Nodes outside the tree's roots keep visible = false.
// Malformed trees (child indices out of range, cycles) are handled without reading out of bounds.
void compute_layout(const LayoutTree& tree, ContentMeasure* measure, const LayoutOptions& options,
                    std::vector<LayoutBox>& out);

// Visible nodes back to front: roots and globally ordered nodes sorted by their global index (tree
// order breaks ties), each drawn before its children, siblings sorted by their local index.
void stacking_order(const LayoutTree& tree, const std::vector<LayoutBox>& boxes, std::vector<uint32_t>& out);

} // namespace velmora::ui
