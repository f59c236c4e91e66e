/*
 * Lists the visible nodes of a layout tree in stacking order, lowest first. A first walk from the
 * roots collects the stacking contexts, which are then sorted by global index. A second walk
 * writes out each context's subtree, parent before children, and leaves out children with a global
 * index because they head contexts of their own. A hidden node hides its whole subtree in both
 * walks.
 */
#include "velmora/ui/layout.hpp"

#include <algorithm>

namespace velmora::ui {

void stacking_order(const LayoutTree& tree, const std::vector<LayoutBox>& boxes, std::vector<uint32_t>& out) {
    out.clear();
    const size_t n = tree.nodes.size();
    if (boxes.size() != n)
        return;
    auto valid_run = [&](uint32_t node) {
        const LayoutNode& ln = tree.nodes[node];
        // The first test keeps the unsigned subtraction from wrapping. With 10 children,
        // first_child 8 and child_count 3, only 2 remain, so the run is refused and the node
        // counts as a leaf.
        return ln.first_child <= tree.children.size() &&
               tree.children.size() - ln.first_child >= ln.child_count;
    };

    // Stacking contexts in tree order: every root, and every visible node with a global index.
    struct Context {
        uint32_t node;
        int32_t z;
        uint32_t order;
    };
    std::vector<Context> contexts;
    std::vector<uint8_t> seen(n, 0);
    std::vector<uint32_t> stack;
    uint32_t order = 0;
    for (uint32_t r : tree.roots) {
        if (r >= n || seen[r])
            continue;
        stack.assign(1, r);
        while (!stack.empty()) {
            const uint32_t v = stack.back();
            stack.pop_back();
            // A node can be pushed twice before it is popped, so this check also ends cycles.
            if (seen[v] || !boxes[v].visible)
                continue;
            seen[v] = 1;
            if (v == r || tree.nodes[v].z_global)
                contexts.push_back({v, tree.nodes[v].z_global.value_or(0), order});
            ++order;
            if (!valid_run(v))
                continue;
            const auto kids = tree.children_of(v);
            for (auto it = kids.rbegin(); it != kids.rend(); ++it)
                if (*it < n && !seen[*it])
                    stack.push_back(*it);
        }
    }
    std::stable_sort(contexts.begin(), contexts.end(), [](const Context& a, const Context& b) {
        return a.z != b.z ? a.z < b.z : a.order < b.order;
    });

    std::vector<uint8_t> emitted(n, 0);
    std::vector<uint32_t> kids;
    for (const Context& c : contexts) {
        stack.assign(1, c.node);
        while (!stack.empty()) {
            const uint32_t v = stack.back();
            stack.pop_back();
            if (emitted[v] || !boxes[v].visible)
                continue;
            emitted[v] = 1;
            out.push_back(v);
            if (!valid_run(v))
                continue;
            kids.clear();
            for (uint32_t k : tree.children_of(v))
                if (k < n && !emitted[k] && !tree.nodes[k].z_global)
                    kids.push_back(k);
            // Equal local indices keep child order: 2, 0, 2 gives the second child, then the
            // first, then the third.
            std::stable_sort(kids.begin(), kids.end(), [&](uint32_t a, uint32_t b) {
                return tree.nodes[a].z_local < tree.nodes[b].z_local;
            });
            for (auto it = kids.rbegin(); it != kids.rend(); ++it)
                stack.push_back(*it);
        }
    }
}

} // namespace velmora::ui
