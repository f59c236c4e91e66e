/*
 * Computes border boxes, clips and scroll offsets for the nodes reachable from the tree's roots.
 * Depths are assigned first, then sizes are found recursively: a call without commit only measures
 * and caches, while one with commit runs the flex steps on definite sizes and writes the
 * children's rectangles relative to their parent. A second walk from the roots down turns these
 * into window coordinates and applies scrolling and clipping. Marking must be finished for the
 * whole root list before the first sizing call, because child ownership is worked out once from
 * the depths and then kept.
 */
#include "velmora/ui/layout.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <optional>

namespace velmora::ui {

namespace {

using Opt = std::optional<float>;

constexpr uint32_t kMaxDepth = 64; // deeper nodes are not laid out; stops cycles and stack exhaustion

// Keeps NaN and infinity out of the arithmetic, where one bad style value would spread through the
// sums to the positions of its siblings.
float finite_or(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}

// Margin, padding or border widths in physical pixels, after percentages have been resolved.
struct Resolved {
    float left = 0, right = 0, top = 0, bottom = 0;
    [[nodiscard]] float horizontal() const { return left + right; }
    [[nodiscard]] float vertical() const { return top + bottom; }
};

// One remembered measurement. An empty optional is part of the key, so a size found with an open
// width does not answer a request with a fixed one.
struct CacheEntry {
    Opt known_w, known_h, parent_w, parent_h, avail_w;
    Size size;
};

// Working state of one in-flow child. `basis`, `main` and `cross` are border-box lengths without
// margins, so code that needs an outer length has to add the margins itself.
struct Item {
    uint32_t node;
    Resolved margin;
    float basis = 0, main = 0, cross = 0;
    float min_main = 0, max_main = 0;
    bool auto_cross = true;
    bool stretch = false;
    bool have_measured = false; // `measured` holds the size for the current main size
    Size measured;
    Align align = Align::Start;
};

// A half-open range of indices into the items, with the line's thickness in `cross`.
struct Line {
    size_t begin, end;
    float cross = 0;
    float used = 0;
};

// Working vectors of one recursion level, reused across calls so layout does not allocate per node.
struct Scratch {
    std::vector<uint32_t> kids, absolutes;
    std::vector<Item> items;
    std::vector<Line> lines;
    std::vector<uint8_t> frozen;
    std::vector<float> start;
};

// Holds references to the tree and the output, so both must outlive it, and `out` must already
// have one box per node because boxes are indexed by node id. Cached sizes hold only while the
// tree stays unchanged, so one engine serves one layout run.
class Engine {
  public:
    Engine(const LayoutTree& tree, ContentMeasure* measure, float scale, std::vector<LayoutBox>& out)
        : tree_(tree), measure_(measure), scale_(scale), out_(out), cache_(tree.nodes.size()),
          depth_of_(tree.nodes.size(), kUnvisited) {}

    static constexpr uint32_t kUnvisited = UINT32_MAX;

    // Assigns depths, refusing any node reached twice (shared children or cycles).
    void mark(uint32_t root) {
        if (root >= tree_.nodes.size() || depth_of_[root] != kUnvisited)
            return;
        struct Item {
            uint32_t node, depth;
        };
        std::vector<Item> stack{{root, 0}};
        depth_of_[root] = 0;
        while (!stack.empty()) {
            const Item it = stack.back();
            stack.pop_back();
            // A node at depth 64 keeps its own box but is treated as a leaf; its children stay
            // unvisited.
            if (it.depth >= kMaxDepth)
                continue;
            const LayoutNode& n = tree_.nodes[it.node];
            // Written as a subtraction so that a huge child_count cannot wrap a 32-bit sum. With 8
            // entries, first_child 6 and child_count 3, 8 - 6 = 2 is less than 3 and the list is
            // refused.
            if (n.first_child > tree_.children.size() ||
                tree_.children.size() - n.first_child < n.child_count)
                continue;
            for (uint32_t c : tree_.children_of(it.node)) {
                if (c >= tree_.nodes.size() || depth_of_[c] != kUnvisited)
                    continue;
                // The depth is set when the node is pushed, not when it is popped, so a second
                // parent met in between already sees it as taken.
                depth_of_[c] = it.depth + 1;
                stack.push_back({c, it.depth + 1});
            }
        }
    }

    // Child indices that were accepted by mark(): in range and owned by this parent.
    void valid_children(uint32_t node, std::vector<uint32_t>& out) const {
        out.clear();
        const LayoutNode& n = tree_.nodes[node];
        if (depth_of_[node] >= kMaxDepth || n.first_child > tree_.children.size() ||
            tree_.children.size() - n.first_child < n.child_count)
            return;
        // The depth test drops links that lead back up: in a cycle A to B to A, A has depth 0
        // while a child of B needs depth 2. The ownership test then settles the case of two
        // parents at the same depth.
        for (uint32_t c : tree_.children_of(node))
            if (c < tree_.nodes.size() && depth_of_[c] == depth_of_[node] + 1 && !claimed(c, node))
                out.push_back(c);
    }

    // Gives physical pixels. Only Px is scaled, because a percentage is taken of a base that is
    // already physical: px(10) at scale 2 gives 20, percent(50) of 300 gives 150. A percentage
    // without a known base behaves like auto.
    Opt resolve(Val v, Opt base) const {
        switch (v.kind) {
        case Val::Kind::Px:
            return finite_or(v.value, 0) * scale_;
        case Val::Kind::Percent:
            if (base)
                return finite_or(v.value, 0) / 100.0f * *base;
            return std::nullopt;
        default:
            return std::nullopt;
        }
    }
    // Auto edges and percentages without a base count as zero. Margins are resolved with
    // `non_negative` false, so they may pull a node outwards; padding and border may not go below
    // zero.
    Resolved resolve_edges(const Edges& e, Opt base, bool non_negative) const {
        auto r = [&](Val v) {
            const float x = resolve(v, base).value_or(0);
            return non_negative ? std::max(0.0f, x) : x;
        };
        return {r(e.left), r(e.right), r(e.top), r(e.bottom)};
    }
    // The minimum is applied after the maximum, so it wins a conflict: 50 with a maximum of 60 and
    // a minimum of 80 becomes 80. The last step keeps the size from going negative.
    float clamp_size(float v, Val min_v, Val max_v, Opt base) const {
        if (auto mx = resolve(max_v, base))
            v = std::min(v, *mx);
        if (auto mn = resolve(min_v, base))
            v = std::max(v, *mn);
        return std::max(0.0f, v);
    }

    // Border-box size of `id`. With `commit`, the children get their final positions (relative to
    // this node's border box) in out_[c].rect.
    Size size_of(uint32_t id, Opt known_w, Opt known_h, Opt parent_w, Opt parent_h, Opt avail_w, bool commit);

    void place_absolute(uint32_t id, const Size& own, const Resolved& border, bool commit);

  private:
    // Covers just the values that size_of resolves against the parent's size. Margins and insets
    // are resolved by whoever places the node, and gaps against the node's own inner size, so they
    // do not affect the cache key. A new style value that size_of resolves against the parent has
    // to be added here, or stale sizes would be returned.
    bool uses_percent(uint32_t id) const {
        const Style& s = tree_.nodes[id].style;
        auto pct = [](Val v) { return v.kind == Val::Kind::Percent; };
        auto edges = [&](const Edges& e) {
            return pct(e.left) || pct(e.right) || pct(e.top) || pct(e.bottom);
        };
        return pct(s.width) || pct(s.height) || pct(s.min_width) || pct(s.min_height) || pct(s.max_width) ||
               pct(s.max_height) || edges(s.padding) || edges(s.border);
    }
    bool claimed(uint32_t child, uint32_t parent) const { return owner_of(child) != parent; }
    uint32_t owner_of(uint32_t child) const {
        // The first parent in index order whose list names the child owns it; computed lazily.
        if (owners_.empty()) {
            owners_.assign(tree_.nodes.size(), kUnvisited);
            for (uint32_t p = 0; p < tree_.nodes.size(); ++p) {
                const LayoutNode& n = tree_.nodes[p];
                if (n.first_child > tree_.children.size() ||
                    tree_.children.size() - n.first_child < n.child_count)
                    continue;
                // When two parents at the same depth list a node, the lower index owns it: if
                // nodes 2 and 5 are both at depth 1 and name node 9 at depth 2, node 2 gets it.
                for (uint32_t c : tree_.children_of(p))
                    if (c < owners_.size() && owners_[c] == kUnvisited && depth_of_[p] != kUnvisited &&
                        depth_of_[c] == depth_of_[p] + 1)
                        owners_[c] = p;
            }
        }
        return owners_[child];
    }

    const LayoutTree& tree_;
    ContentMeasure* measure_;
    float scale_;
    std::vector<LayoutBox>& out_;
    // Up to four recent measurements per node. A parent may ask for the same child with its main
    // size open, again with that size settled, and again in its own final pass; without the cache
    // this work would multiply with every level of nesting.
    std::vector<std::array<std::optional<CacheEntry>, 4>> cache_;
    std::vector<uint32_t> depth_of_;
    std::deque<Scratch> scratch_; // by recursion level; a deque keeps references stable as it grows
    // The number of size_of calls currently holding a scratch entry, and so the index of the next
    // free one.
    uint32_t level_ = 0;
    mutable std::vector<uint32_t> owners_;
};

Size Engine::size_of(uint32_t id, Opt known_w, Opt known_h, Opt parent_w, Opt parent_h, Opt avail_w,
                     bool commit) {
    // The parent's size only matters to a node that sizes itself in percent.
    const Opt key_w = uses_percent(id) ? parent_w : std::nullopt;
    const Opt key_h = uses_percent(id) ? parent_h : std::nullopt;
    // A commit call does not look in the cache, because it has to write the boxes of the subtree
    // and not just return a size.
    if (!commit) {
        for (const auto& e : cache_[id])
            if (e && e->known_w == known_w && e->known_h == known_h && e->avail_w == avail_w &&
                e->parent_w == key_w && e->parent_h == key_h)
                return e->size;
    }
    const LayoutNode& node = tree_.nodes[id];
    const Style& s = node.style;
    LayoutBox& box = out_[id];
    const Resolved pad = resolve_edges(s.padding, parent_w, true);
    const Resolved bor = resolve_edges(s.border, parent_w, true);

    // A size passed in by the caller wins over the style and is used as it is; the style's own
    // size goes through min and max first.
    Opt w = known_w ? known_w : resolve(s.width, parent_w);
    Opt h = known_h ? known_h : resolve(s.height, parent_h);
    if (w && !known_w)
        w = clamp_size(*w, s.min_width, s.max_width, parent_w);
    if (h && !known_h)
        h = clamp_size(*h, s.min_height, s.max_height, parent_h);
    const float frame_w = pad.horizontal() + bor.horizontal();
    const float frame_h = pad.vertical() + bor.vertical();
    // Sizes are border boxes, so padding and border come off before children are sized: width 200
    // with 10 of padding and 1 of border on each side leaves 178.
    Opt inner_w = w ? Opt(std::max(0.0f, *w - frame_w)) : std::nullopt;
    Opt inner_h = h ? Opt(std::max(0.0f, *h - frame_h)) : std::nullopt;
    // Room for content whose width is not fixed: what the parent offers, within max-width.
    Opt room = inner_w;
    // With an open width, an offer of 500, a maximum of 300 and a frame of 20 leave 280 for
    // wrapping. With no offer either, the room stays unknown.
    if (!room && avail_w) {
        float a = *avail_w;
        if (auto mx = resolve(s.max_width, parent_w))
            a = std::min(a, *mx);
        room = std::max(0.0f, a - frame_w);
    }

    // Children's calls use the next level's scratch, so this level's vectors stay intact.
    if (level_ >= scratch_.size())
        scratch_.emplace_back();
    Scratch& scratch = scratch_[level_];
    // Gives the scratch level back on either return below; a level left raised would shift the
    // calls that follow to ever deeper entries.
    struct Level {
        uint32_t& l;
        explicit Level(uint32_t& x) : l(x) { ++l; }
        ~Level() { --l; }
    } level_guard(level_);
    std::vector<uint32_t>& kids = scratch.kids;
    valid_children(id, kids);
    Size content{};
    // Content is asked for only while a dimension is open, since a node fixed both ways has its
    // size already. Without a ContentMeasure the content counts as zero.
    if (node.measured && measure_ && (!w || !h)) {
        content = measure_->measure(id, inner_w, room);
        content.width = std::max(0.0f, finite_or(content.width, 0));
        content.height = std::max(0.0f, finite_or(content.height, 0));
    }

    const bool row = s.direction == FlexDirection::Row;
    std::vector<Item>& items = scratch.items;
    std::vector<uint32_t>& absolutes = scratch.absolutes;
    items.clear();
    absolutes.clear();
    // A child with display none takes no room and causes no gap. Absolute children are set aside
    // until this node's final size is known, because their insets refer to its padding box.
    for (uint32_t c : kids) {
        const Style& cs = tree_.nodes[c].style;
        if (cs.display == Display::None)
            continue;
        if (cs.position == PositionType::Absolute) {
            absolutes.push_back(c);
            continue;
        }
        Item item{};
        item.node = c;
        items.push_back(item);
    }

    // Runs the flex algorithm for the given inner size; returns the content extent.
    auto flex = [&](Opt iw, Opt ih, bool place) -> Size {
        // This lambda can run twice in one call, first to find the content extent with some sizes
        // open and then to place the children, so the loop below sets the item values anew and
        // keeps nothing from the first run.
        const Opt inner_main = row ? iw : ih;
        const Opt inner_cross = row ? ih : iw;
        // A percentage gap along an open axis counts as zero, and a negative gap is raised to
        // zero.
        const float main_gap =
            std::max(0.0f, resolve(row ? s.column_gap : s.row_gap, inner_main).value_or(0));
        const float cross_gap =
            std::max(0.0f, resolve(row ? s.row_gap : s.column_gap, inner_cross).value_or(0));
        const Opt child_room = iw ? iw : room;

        for (Item& it : items) {
            const Style& cs = tree_.nodes[it.node].style;
            // Margin percentages on all four sides refer to the inner width, the vertical ones
            // included.
            it.margin = resolve_edges(cs.margin, iw, false);
            const float m_cross = row ? it.margin.vertical() : it.margin.horizontal();
            it.align = cs.align_self.value_or(s.align_items);
            const Opt fixed_cross = row ? resolve(cs.height, ih) : resolve(cs.width, iw);
            it.auto_cross = !fixed_cross.has_value();
            it.stretch = it.align == Align::Stretch && it.auto_cross;
            // A stretched item in a definite line already knows its cross size, which matters for
            // wrapping text in columns.
            Opt cross_known = fixed_cross;
            if (!cross_known && it.stretch && inner_cross && s.wrap == FlexWrap::NoWrap)
                cross_known = std::max(0.0f, *inner_cross - m_cross);
            if (cross_known)
                cross_known = clamp_size(*cross_known, row ? cs.min_height : cs.min_width,
                                         row ? cs.max_height : cs.max_width, row ? ih : iw);

            // An auto main size, or a percentage of an open one, falls back to the content size,
            // measured with the main axis left open.
            Opt basis = row ? resolve(cs.width, iw) : resolve(cs.height, ih);
            Size measured{};
            bool have_measured = false;
            it.have_measured = false;
            if (!basis) {
                measured = row ? size_of(it.node, std::nullopt, cross_known, iw, ih, child_room, false)
                               : size_of(it.node, cross_known, std::nullopt, iw, ih, child_room, false);
                have_measured = true;
                basis = row ? measured.width : measured.height;
            }
            it.basis = *basis;
            const Val min_v = row ? cs.min_width : cs.min_height;
            const Val max_v = row ? cs.max_width : cs.max_height;
            it.max_main = resolve(max_v, inner_main).value_or(INFINITY);
            if (auto mn = resolve(min_v, inner_main)) {
                it.min_main = *mn;
            } else if (cs.overflow == Overflow::Visible && (have_measured || tree_.nodes[it.node].measured)) {
                // Automatic minimum: content-sized items and text do not shrink below their content;
                // items with a set size may shrink freely.
                if (!have_measured)
                    measured = row ? size_of(it.node, std::nullopt, cross_known, iw, ih, child_room, false)
                                   : size_of(it.node, cross_known, std::nullopt, iw, ih, child_room, false);
                // Capped by the maximum and the basis, the automatic minimum cannot push an item
                // above the size it starts from.
                it.min_main = std::min({row ? measured.width : measured.height, it.max_main, it.basis});
            } else {
                it.min_main = 0;
            }
            // std::clamp requires its lower bound not to exceed the upper one, so the minimum is
            // first lowered to the maximum.
            it.main = std::clamp(it.basis, std::min(it.min_main, it.max_main), it.max_main);
            it.cross = cross_known.value_or(0);
            if (have_measured && !resolve(row ? cs.width : cs.height, inner_main)) {
                it.have_measured = true;
                it.measured = measured;
            }
        }

        // Break into lines.
        std::vector<Line>& lines = scratch.lines;
        lines.clear();
        {
            size_t begin = 0;
            float used = 0;
            for (size_t i = 0; i < items.size(); ++i) {
                const Item& it = items[i];
                const float outer = it.main + (row ? it.margin.horizontal() : it.margin.vertical());
                const float add = (i > begin ? main_gap : 0) + outer;
                // Breaks only when the line already has an item, so one that is too long gets a
                // line to itself. For a width of 100, a gap of 10 and three items of 40, the
                // second brings the line to 90 and the third would make 140, giving lines of two
                // and one. The 0.01 absorbs rounding errors.
                if (s.wrap == FlexWrap::Wrap && inner_main && i > begin && used + add > *inner_main + 0.01f) {
                    lines.push_back({begin, i});
                    begin = i;
                    used = outer;
                } else {
                    used += add;
                }
            }
            lines.push_back({begin, items.size()});
        }

        Size extent{};
        float cross_cursor = 0;
        for (size_t li = 0; li < lines.size(); ++li) {
            Line& line = lines[li];
            const size_t n = line.end - line.begin;
            auto outer_main = [&](const Item& it) {
                return it.main + (row ? it.margin.horizontal() : it.margin.vertical());
            };
            float used = n > 1 ? main_gap * float(n - 1) : 0;
            for (size_t i = line.begin; i < line.end; ++i)
                used += outer_main(items[i]);
            // With an open main size there is nothing to share out, so the items keep their
            // clamped basis.
            if (inner_main) {
                // Grow or shrink the unfrozen items; an item that hits its min or max is frozen there
                // and the rest share what is left, until nothing is clamped.
                const bool growing = *inner_main - used > 0;
                std::vector<uint8_t>& frozen = scratch.frozen;
                std::vector<float>& start = scratch.start;
                frozen.assign(n, 0);
                start.resize(n);
                // Each round shares out space from these starting sizes and not from the last
                // round's result, which would count the earlier share twice.
                for (size_t i = 0; i < n; ++i)
                    start[i] = items[line.begin + i].main;
                // Each round that goes on has frozen at least one item, so n + 1 rounds are
                // enough. Example: width 300, two items of 100 with grow 1 and 3, the second with
                // a maximum of 150. Round one aims at 125 and 175 and freezes the second at 150;
                // round two has 300 - 100 - 150 = 50 left, and the first ends at 150.
                for (size_t round = 0; round <= n; ++round) {
                    float taken = n > 1 ? main_gap * float(n - 1) : 0;
                    float weight = 0;
                    for (size_t i = 0; i < n; ++i) {
                        const Item& it = items[line.begin + i];
                        const Style& cs = tree_.nodes[it.node].style;
                        const float margin_main = row ? it.margin.horizontal() : it.margin.vertical();
                        taken += (frozen[i] ? it.main : start[i]) + margin_main;
                        // Shrinking is weighted by the basis, so larger items give up more: bases
                        // of 100 and 200 with equal flex_shrink in a width of 200 lose about 33
                        // and 67.
                        if (!frozen[i])
                            weight += growing ? std::max(0.0f, finite_or(cs.flex_grow, 0))
                                              : std::max(0.0f, finite_or(cs.flex_shrink, 0)) * it.basis;
                    }
                    const float free = *inner_main - taken;
                    // Stops when no unfrozen item can flex, which also keeps the division below
                    // away from zero, or when freezing has used up the space or turned its sign.
                    if (weight <= 0 || (growing ? free <= 0 : free >= 0))
                        break;
                    bool clamped = false;
                    for (size_t i = 0; i < n; ++i) {
                        if (frozen[i])
                            continue;
                        Item& it = items[line.begin + i];
                        const Style& cs = tree_.nodes[it.node].style;
                        const float share = growing ? std::max(0.0f, finite_or(cs.flex_grow, 0))
                                                    : std::max(0.0f, finite_or(cs.flex_shrink, 0)) * it.basis;
                        const float target = start[i] + free * share / weight;
                        const float lo = std::min(it.min_main, it.max_main);
                        it.main = std::clamp(target, lo, it.max_main);
                        if (it.main != target) {
                            frozen[i] = 1;
                            clamped = true;
                        }
                    }
                    if (!clamped)
                        break;
                }
                // Summed again because the main sizes have changed; placement takes its free space
                // from this value.
                used = n > 1 ? main_gap * float(n - 1) : 0;
                for (size_t i = line.begin; i < line.end; ++i)
                    used += outer_main(items[i]);
            }
            line.used = used;

            // Cross sizes from content, now that the main sizes are final.
            for (size_t i = line.begin; i < line.end; ++i) {
                Item& it = items[i];
                // A stretched item in a single line of known thickness got its cross size in the
                // first loop. Other items with an auto cross size need it at the final main size,
                // since text made narrower by shrinking may wrap into more lines.
                if (it.auto_cross && !(it.stretch && inner_cross && s.wrap == FlexWrap::NoWrap)) {
                    const float measured_main = row ? it.measured.width : it.measured.height;
                    if (it.have_measured && std::abs(measured_main - it.main) < 0.01f) {
                        // The content was measured at this very main size already.
                        it.cross = row ? it.measured.height : it.measured.width;
                    } else {
                        const Size sz =
                            row ? size_of(it.node, it.main, std::nullopt, iw, ih, child_room, false)
                                : size_of(it.node, std::nullopt, it.main, iw, ih, child_room, false);
                        it.cross = row ? sz.height : sz.width;
                    }
                }
                const float m_cross = row ? it.margin.vertical() : it.margin.horizontal();
                line.cross = std::max(line.cross, it.cross + m_cross);
            }
            // A single line fills the container's cross size even when its items are smaller or
            // larger, so Center and End align against the container and not against the tallest
            // item.
            if (s.wrap == FlexWrap::NoWrap && inner_cross)
                line.cross = *inner_cross;
            for (size_t i = line.begin; i < line.end; ++i) {
                Item& it = items[i];
                // Stretching has to wait for the loop above, because the thickness of a wrapped
                // line comes from its tallest or widest item.
                if (it.stretch) {
                    const Style& cs = tree_.nodes[it.node].style;
                    const float m_cross = row ? it.margin.vertical() : it.margin.horizontal();
                    it.cross = clamp_size(line.cross - m_cross, row ? cs.min_height : cs.min_width,
                                          row ? cs.max_height : cs.max_width, row ? ih : iw);
                }
            }

            if (place) {
                // The gaps are already part of `used`, so this is purely spare room; it is
                // negative when the items overflow.
                float free = inner_main ? *inner_main - used : 0;
                const bool end_in_view = s.align_end_on_overflow && free < 0;
                // Scroll containers align safely: overflowing content starts at the top, so every
                // part of it can be reached with the scroll offset.
                if (s.overflow == Overflow::Scroll && free < 0 && !end_in_view)
                    free = 0;
                float cursor = 0, between = main_gap;
                // With a width of 100 and items adding up to 130, end alignment starts at -30, so
                // the last item ends at 100 and the first is cut off.
                switch (end_in_view ? Justify::End : s.justify_content) {
                case Justify::Center:
                    cursor = free / 2;
                    break;
                case Justify::End:
                    cursor = free;
                    break;
                case Justify::SpaceBetween:
                    // Three items of 60 in 300 without a gap leave 120, so 60 goes into each of
                    // the two spaces. A single item or an overflowing line is placed as with
                    // Start.
                    if (n > 1 && free > 0)
                        between += free / float(n - 1);
                    break;
                default:
                    break;
                }
                for (size_t i = line.begin; i < line.end; ++i) {
                    Item& it = items[i];
                    const float m_cross = row ? it.margin.vertical() : it.margin.horizontal();
                    float cross_off = 0;
                    // The leading margin is added separately in cross_pos, so only the room left
                    // after both margins is divided here: a line of 100 and an item of 40 without
                    // margins give an offset of 30.
                    if (it.align == Align::Center)
                        cross_off = (line.cross - it.cross - m_cross) / 2;
                    else if (it.align == Align::End)
                        cross_off = line.cross - it.cross - m_cross;
                    const float main_pos = cursor + (row ? it.margin.left : it.margin.top);
                    const float cross_pos = cross_cursor + cross_off + (row ? it.margin.top : it.margin.left);
                    Rect& r = out_[it.node].rect;
                    // Relative to this node's border box, hence the border and padding; the second
                    // pass in compute_layout adds the window position.
                    r.x = bor.left + pad.left + (row ? main_pos : cross_pos);
                    r.y = bor.top + pad.top + (row ? cross_pos : main_pos);
                    r.width = row ? it.main : it.cross;
                    r.height = row ? it.cross : it.main;
                    cursor += outer_main(it) + between;
                }
            }
            // Along the main axis the longest line counts, while line thicknesses and the gaps
            // between them add up across it.
            extent = row ? Size{std::max(extent.width, used), cross_cursor + line.cross}
                         : Size{cross_cursor + line.cross, std::max(extent.height, used)};
            cross_cursor += line.cross + (li + 1 < lines.size() ? cross_gap : 0);
        }
        if (items.empty())
            extent = {};
        return extent;
    };

    // Content only matters for a size that is not fixed yet.
    if (!items.empty() && (!w || !h)) {
        // The larger of measured content and children decides, so a node that has both is big
        // enough for either.
        const Size ext = flex(inner_w, inner_h, false);
        content.width = std::max(content.width, ext.width);
        content.height = std::max(content.height, ext.height);
    }
    Size result{w ? *w : clamp_size(content.width + frame_w, s.min_width, s.max_width, parent_w),
                h ? *h : clamp_size(content.height + frame_h, s.min_height, s.max_height, parent_h)};

    if (!commit) {
        auto& slots = cache_[id];
        // Shifts the entries by one, dropping the oldest, so that the newest measurement is found
        // first.
        for (size_t i = slots.size() - 1; i > 0; --i)
            slots[i] = slots[i - 1];
        slots[0] = CacheEntry{known_w, known_h, key_w, key_h, avail_w, result};
        return result;
    }

    // Final pass with the definite size: place the children and lay out their subtrees.
    const float final_iw = std::max(0.0f, result.width - frame_w);
    const float final_ih = std::max(0.0f, result.height - frame_h);
    box.padding[0] = pad.left, box.padding[1] = pad.top, box.padding[2] = pad.right,
    box.padding[3] = pad.bottom;
    box.border[0] = bor.left, box.border[1] = bor.top, box.border[2] = bor.right, box.border[3] = bor.bottom;
    box.view = {std::max(0.0f, result.width - bor.horizontal()),
                std::max(0.0f, result.height - bor.vertical())};
    // Must come before the loop below, which reads the rectangles written here and hands them to
    // the children as fixed sizes.
    if (!items.empty())
        flex(final_iw, final_ih, true);
    float bottom = 0, right = 0;
    for (const Item& it : items) {
        const Rect& r = out_[it.node].rect;
        // Both sizes are passed as known, so the child's subtree is laid out for exactly the space
        // the flex steps gave it.
        size_of(it.node, r.width, r.height, final_iw, final_ih, final_iw, true);
        // Measured from the padding box's edge and including the trailing margin, so the end of
        // scrolled content keeps its margin. Only in-flow items count; absolute children do not
        // extend the content.
        bottom = std::max(bottom, r.y + r.height + it.margin.bottom - bor.top);
        right = std::max(right, r.x + r.width + it.margin.right - bor.left);
    }
    for (uint32_t c : absolutes)
        place_absolute(c, result, bor, true);
    // Content is at least as large as the view, which keeps the scroll range from going negative.
    box.content = {std::max(box.view.width, right + pad.right),
                   std::max(box.view.height, bottom + pad.bottom)};
    return result;
}

// Sizes and places a node against the padding box of a parent whose border box is `own`. The
// rectangle comes out relative to that border box, like those of in-flow children.
void Engine::place_absolute(uint32_t id, const Size& own, const Resolved& border, bool commit) {
    const Style& cs = tree_.nodes[id].style;
    const float pb_w = std::max(0.0f, own.width - border.horizontal());
    const float pb_h = std::max(0.0f, own.height - border.vertical());
    const Resolved m = resolve_edges(cs.margin, pb_w, false);
    const Opt l = resolve(cs.left, pb_w), r = resolve(cs.right, pb_w);
    const Opt t = resolve(cs.top, pb_h), b = resolve(cs.bottom, pb_h);
    Opt w = resolve(cs.width, pb_w), h = resolve(cs.height, pb_h);
    // Opposite insets set an open size: left 10 and right 20 in a padding box of 300 give 270
    // before margins. A size from the style takes precedence over this.
    if (!w && l && r)
        w = std::max(0.0f, pb_w - *l - *r - m.horizontal());
    if (!h && t && b)
        h = std::max(0.0f, pb_h - *t - *b - m.vertical());
    if (w)
        w = clamp_size(*w, cs.min_width, cs.max_width, pb_w);
    if (h)
        h = clamp_size(*h, cs.min_height, cs.max_height, pb_h);
    Size sz = size_of(id, w, h, pb_w, pb_h, pb_w, false);
    Rect& rect = out_[id].rect;
    rect.width = w.value_or(sz.width);
    rect.height = h.value_or(sz.height);
    // Left wins when both insets are set. With only right set, the node is anchored to the far
    // edge: 300 - 20 - 50 = 230 for an inset of 20 and a width of 50. With neither, it sits at its
    // margin in the corner.
    rect.x = border.left + (l ? *l + m.left : (r ? pb_w - *r - m.right - rect.width : m.left));
    rect.y = border.top + (t ? *t + m.top : (b ? pb_h - *b - m.bottom - rect.height : m.top));
    if (commit)
        size_of(id, rect.width, rect.height, pb_w, pb_h, pb_w, true);
}

} // namespace

void compute_layout(const LayoutTree& tree, ContentMeasure* measure, const LayoutOptions& options,
                    std::vector<LayoutBox>& out) {
    // Resets the boxes so that nothing from an earlier layout remains; a node stays invisible
    // until the second pass reaches it.
    out.assign(tree.nodes.size(), LayoutBox{});
    const float scale = std::isfinite(options.scale) && options.scale > 0 ? options.scale : 1.0f;
    const float vw = std::max(0.0f, finite_or(options.viewport.width, 0));
    const float vh = std::max(0.0f, finite_or(options.viewport.height, 0));
    Engine engine(tree, measure, scale, out);
    std::vector<uint32_t> roots;
    // A separate loop from the one that lays out, so that depths are final before any ownership is
    // decided.
    for (uint32_t r : tree.roots) {
        if (r >= tree.nodes.size())
            continue;
        engine.mark(r);
        roots.push_back(r);
    }

    // Roots are placed against the viewport like absolute children of a borderless box.
    const Size viewport{vw, vh};
    for (uint32_t r : roots) {
        if (tree.nodes[r].style.display == Display::None)
            continue;
        if (tree.nodes[r].style.position == PositionType::Absolute) {
            engine.place_absolute(r, viewport, Resolved{}, true);
        } else {
            const Style& s = tree.nodes[r].style;
            // A root in normal position is not stretched to the viewport: without a set size it
            // takes the size of its content, with the viewport's width as the room for wrapping.
            const Size sz = engine.size_of(r, std::nullopt, std::nullopt, vw, vh, vw, false);
            Rect& rect = out[r].rect;
            const float ml = engine.resolve(s.margin.left, vw).value_or(0);
            const float mt = engine.resolve(s.margin.top, vw).value_or(0);
            rect = {ml, mt, sz.width, sz.height};
            engine.size_of(r, sz.width, sz.height, vw, vh, vw, true);
        }
    }

    // Second pass: window coordinates, scroll offsets and clip rectangles, parents before children.
    struct Visit {
        uint32_t node;
        float ox, oy;
        Rect clip;
        uint32_t depth;
    };
    std::vector<Visit> stack;
    // Spans -1e9 to 1e9 on both axes, so in practice a root starts out unclipped.
    const Rect everything{-1e9f, -1e9f, 2e9f, 2e9f};
    // Pushed in reverse so that the stack hands the roots out in tree order; the child loop below
    // does the same.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
        stack.push_back({*it, 0, 0, everything, 0});
    std::vector<uint32_t> kids;
    std::vector<uint8_t> seen(tree.nodes.size(), 0);
    while (!stack.empty()) {
        const Visit v = stack.back();
        stack.pop_back();
        // A second visit would add the parent's offset to the rectangle again, so a node is
        // handled once even if it is listed several times.
        if (seen[v.node] || v.depth > kMaxDepth)
            continue;
        seen[v.node] = 1;
        const LayoutNode& n = tree.nodes[v.node];
        LayoutBox& box = out[v.node];
        // The children are not pushed, so a hidden node takes its subtree with it.
        if (n.style.display == Display::None)
            continue;
        box.visible = true;
        // The parent's rectangle is already in window coordinates when its children are popped, so
        // one addition is enough.
        box.rect.x += v.ox;
        box.rect.y += v.oy;
        const Rect& r = box.rect;
        const float x0 = std::max(v.clip.x, r.x), y0 = std::max(v.clip.y, r.y);
        const float x1 = std::min(v.clip.x + v.clip.width, r.x + r.width);
        const float y1 = std::min(v.clip.y + v.clip.height, r.y + r.height);
        // A node's own overflow setting does not cut its own box, only its children. Without an
        // overlap the clip has zero width or height.
        box.clip = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};

        Rect child_clip = v.clip;
        float scroll = 0;
        if (n.style.overflow != Overflow::Visible) {
            // Children are clipped to the padding box, which leaves this node's border uncovered.
            const Rect inner{r.x + box.border[0], r.y + box.border[1], box.view.width, box.view.height};
            const float cx0 = std::max(v.clip.x, inner.x), cy0 = std::max(v.clip.y, inner.y);
            const float cx1 = std::min(v.clip.x + v.clip.width, inner.x + inner.width);
            const float cy1 = std::min(v.clip.y + v.clip.height, inner.y + inner.height);
            child_clip = {cx0, cy0, std::max(0.0f, cx1 - cx0), std::max(0.0f, cy1 - cy0)};
            if (n.style.overflow == Overflow::Scroll) {
                // A view of 100 over content of 260 allows offsets from 0 to 160. The request is
                // in logical pixels and is scaled before clamping.
                const float max_scroll = std::max(0.0f, box.content.height - box.view.height);
                scroll = std::clamp(finite_or(n.scroll_y, 0) * scale, 0.0f, max_scroll);
            }
        }
        box.scroll_y = scroll;
        if (n.first_child > tree.children.size() || tree.children.size() - n.first_child < n.child_count)
            continue;
        const auto children = tree.children_of(v.node);
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            const uint32_t c = *it;
            if (c >= tree.nodes.size() || seen[c])
                continue;
            // Subtracting the offset moves the children up as it grows. It applies to the whole
            // child list, absolute children included.
            stack.push_back({c, r.x, r.y - scroll, child_clip, v.depth + 1});
        }
    }
    for (uint32_t i = 0; i < out.size(); ++i)
        if (!seen[i])
            out[i].visible = false;
}

} // namespace velmora::ui
