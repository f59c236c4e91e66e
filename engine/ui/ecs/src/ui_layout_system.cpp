/*
 * Rebuilds the UI layout when something it depends on has changed, and publishes the result as
 * ComputedNode components in logical pixels. ui_layout_system gathers the Node entities, compares
 * them and the window with what UiState remembers, and flattens the hierarchy into a LayoutTree.
 * compute_layout then sizes that tree, asking TextMeasure for text, and stacking_order sorts the
 * boxes. Boxes, order and shaped text stay in UiState, where the extraction and interaction
 * systems read them. Layout itself works in physical pixels.
 */
#include "ui_state.hpp"
#include "velmora/render/render_plugin.hpp"
#include "velmora/ui/ui_plugin.hpp"

#include <velmora/platform/window.hpp>

#include <algorithm>
#include <cmath>

namespace velmora::ui {

namespace {

// A missing window, or a factor that is not finite, not positive or above 16, counts as scale 1.
// The result is thus always above zero, which the division into logical pixels relies on.
float window_scale(const Window* w) {
    if (!w || !std::isfinite(w->scale_factor) || w->scale_factor <= 0 || w->scale_factor > 16)
        return 1.0f;
    return static_cast<float>(w->scale_factor);
}

Size window_viewport(const Window* w, float scale) {
    if (!w)
        return {};
    // The drawable size is already physical. Without one, the logical size is scaled up: 960 by
    // 720 at 1.5 gives 1440 by 1080.
    if (w->drawable_width > 0 && w->drawable_height > 0)
        return {float(w->drawable_width), float(w->drawable_height)};
    return {float(w->width) * scale, float(w->height) * scale};
}

template <class T>
bool any_changed(World& world, Tick since) {
    bool changed = false;
    Query<Entity, Changed<T>>(world, since, world.change_tick()).each([&](Entity) { changed = true; });
    return changed;
}

// Measures text nodes with the default font at the window's scale.
class TextMeasure : public ContentMeasure {
  public:
    TextMeasure(World& world, UiState& state, render::Font* font)
        : world_(world), state_(state), font_(font) {}
    Size measure(uint32_t node, std::optional<float> width, std::optional<float> max_width) override {
        if (!font_ || node >= state_.entities.size())
            return {};
        // The layout asks the same node several times per pass; answer repeats without the text cache.
        if (last_.size() != state_.entities.size())
            last_.assign(state_.entities.size(), Last{});
        Last& memo = last_[node];
        // Both limits have to match, since either can decide the wrapping. The memo holds just the
        // latest answer per node and lives for one layout pass, so it cannot outlast a text
        // change.
        if (memo.valid && memo.width == width && memo.max_width == max_width)
            return memo.size;
        const Entity e = state_.entities[node];
        const Text* text = world_.get<Text>(e);
        if (!text)
            return {};
        // Round the room up so that text measured at its own width does not wrap again.
        std::optional<float> room = width ? width : max_width;
        // For example, text 57.3 wide is reported as 58; when that 58 comes back as the room, it
        // becomes 59 and the line still fits.
        if (room)
            room = std::ceil(*room + 0.01f);
        const render::TextBlock& block = shaped_text(state_, *font_, e, *text, wrap_width(*text, room));
        memo = {true, width, max_width, {std::ceil(block.width), block.height}};
        return memo.size;
    }

  private:
    struct Last {
        bool valid = false;
        std::optional<float> width, max_width;
        Size size;
    };
    std::vector<Last> last_;
    World& world_;
    UiState& state_;
    render::Font* font_;
};

} // namespace

std::optional<float> wrap_width(const Text& text, std::optional<float> room) {
    return text.wrap == TextWrap::Words ? room : std::nullopt;
}

const render::TextBlock& shaped_text(UiState& state, render::Font& font, Entity e, const Text& text,
                                     std::optional<float> width) {
    // A font size that is not finite becomes 16 before clamping, because NaN would pass through
    // the clamp and then never equal a cached size. A size of 22 at scale 1.5 is shaped at 33
    // pixels.
    const float size =
        std::clamp(std::isfinite(text.font_size) ? text.font_size : 16.0f, 1.0f, 256.0f) * state.scale;
    // Two slots per entity let an unwrapped and a wrapped result live side by side. A fresh slot
    // has pixel size 0, which no request can match.
    auto& slots = state.text_cache[e.to_bits()];
    for (auto& s : slots) {
        if (s.pixel_size != size || s.text != text.text)
            continue;
        if (s.width == width)
            return s.block;
        // Greedy wrapping gives the same lines at a narrower width when every line already fits it.
        const bool wider_room = !s.width || (width && *s.width >= *width);
        if (width && wider_room && s.block.width <= *width)
            return s.block;
    }
    // Replace the older slot.
    std::swap(slots[0], slots[1]);
    slots[0] = TextCacheEntry{text.text, size, width, font.layout(text.text, size, width)};
    return slots[0].block;
}

void ui_layout_system(World& world) {
    UiState* state = world.resource_mut<UiState>();
    if (!state)
        return;
    const Window* window = world.resource<Window>();
    const float scale = window_scale(window);
    const Size viewport = window_viewport(window, scale);

    // Which entities are nodes, in storage order; a cheap signature notices spawns and despawns.
    std::vector<Entity> nodes;
    uint64_t signature = 1469598103934665603ull;
    Query<Entity, const Node&>(world, 0, world.change_tick()).each([&](Entity e, const Node&) {
        nodes.push_back(e);
        // The hash depends on order as well as content, so a changed storage order also triggers a
        // layout.
        signature = (signature ^ e.to_bits()) * 1099511628211ull;
    });

    const Tick since = state->layout_seen;
    const bool dirty = !state->have_layout || signature != state->entity_signature || scale != state->scale ||
                       viewport.width != state->viewport.width || viewport.height != state->viewport.height ||
                       any_changed<Node>(world, since) || any_changed<Text>(world, since) ||
                       any_changed<Children>(world, since) || any_changed<Parent>(world, since) ||
                       any_changed<ScrollPosition>(world, since) || any_changed<ZIndex>(world, since) ||
                       any_changed<GlobalZIndex>(world, since);
    // Changes written after this run (by later systems or between frames) carry this tick or a
    // later one; none of the watched components is written here.
    state->layout_seen = world.change_tick() > 0 ? world.change_tick() - 1 : 0;
    if (!dirty)
        return;

    // Stable tree order: roots by entity index.
    std::sort(nodes.begin(), nodes.end(), [](Entity a, Entity b) { return a.index < b.index; });
    state->entities = nodes;
    uint32_t max_index = 0;
    for (Entity e : nodes)
        max_index = std::max(max_index, e.index);
    // Nodes with entity indices 3 and 7 give a table of 8 entries, holding slots 0 and 1 and
    // UINT32_MAX elsewhere.
    state->slot_of.assign(nodes.empty() ? 0 : size_t(max_index) + 1, UINT32_MAX);
    for (uint32_t i = 0; i < nodes.size(); ++i)
        state->slot_of[nodes[i].index] = i;
    // Compares the whole entity, so a stale reference whose index now belongs to another entity
    // finds no slot.
    auto slot = [&](Entity e) -> uint32_t {
        if (e.index >= state->slot_of.size())
            return UINT32_MAX;
        const uint32_t s = state->slot_of[e.index];
        return s != UINT32_MAX && state->entities[s] == e ? s : UINT32_MAX;
    };

    LayoutTree& tree = state->tree;
    // Resizing keeps the nodes of the last run, so the loop below has to assign each field it
    // uses, defaults included.
    tree.nodes.resize(nodes.size());
    tree.children.clear();
    tree.roots.clear();
    // Storages are looked up once; per-entity lookups are then plain array reads.
    const auto* styles = world.find_storage<Node>();
    const auto* texts = world.find_storage<Text>();
    const auto* scrolls = world.find_storage<ScrollPosition>();
    const auto* zs = world.find_storage<ZIndex>();
    const auto* globals = world.find_storage<GlobalZIndex>();
    const auto* childrens = world.find_storage<Children>();
    const auto* parents = world.find_storage<Parent>();
    for (uint32_t i = 0; i < nodes.size(); ++i) {
        const Entity e = nodes[i];
        LayoutNode& n = tree.nodes[i];
        // Needs no null check: the entities came from a query for Node.
        n.style = *styles->get(e);
        n.measured = texts && texts->contains(e);
        const ScrollPosition* scroll = scrolls ? scrolls->get(e) : nullptr;
        n.scroll_y = scroll ? scroll->offset_y : 0;
        const ZIndex* z = zs ? zs->get(e) : nullptr;
        n.z_local = z ? z->value : 0;
        const GlobalZIndex* g = globals ? globals->get(e) : nullptr;
        n.z_global = g ? std::optional<int32_t>(g->value) : std::nullopt;
        // Children form one flat array with a contiguous run per node. If the first node has two
        // children, its run starts at 0 and the next node's at 2. Children that are not nodes are
        // left out.
        n.first_child = static_cast<uint32_t>(tree.children.size());
        n.child_count = 0;
        if (const Children* kids = childrens ? childrens->get(e) : nullptr)
            for (Entity c : kids->entities)
                if (const uint32_t s = slot(c); s != UINT32_MAX) {
                    tree.children.push_back(s);
                    ++n.child_count;
                }
        const Parent* parent = parents ? parents->get(e) : nullptr;
        // A node whose parent is not itself a node is laid out as a root; otherwise no run of
        // children would reach it.
        if (!parent || slot(parent->entity) == UINT32_MAX)
            tree.roots.push_back(i);
    }

    // Must be set before measuring, because shaped_text multiplies font sizes by the scale in
    // UiState.
    state->scale = scale;
    state->viewport = viewport;
    UiFonts* fonts = world.resource_mut<UiFonts>();
    TextMeasure measure(world, *state, fonts ? fonts->font.get() : nullptr);
    compute_layout(tree, &measure, {viewport, scale}, state->boxes);
    stacking_order(tree, state->boxes, state->order);
    state->have_layout = true;
    state->layout_ran = true;
    state->entity_signature = signature;

    // Drop cached text of entities that are gone.
    if (state->text_cache.size() > nodes.size())
        std::erase_if(state->text_cache, [&](const auto& kv) {
            const Entity e{static_cast<uint32_t>(kv.first), static_cast<uint32_t>(kv.first >> 32)};
            return slot(e) == UINT32_MAX;
        });

    // Publish the results in logical pixels, touching only what changed.
    const float inv = 1.0f / scale;
    auto* computed = &world.storage<ComputedNode>();
    for (uint32_t i = 0; i < nodes.size(); ++i) {
        const LayoutBox& b = state->boxes[i];
        ComputedNode c;
        c.rect = {b.rect.x * inv, b.rect.y * inv, b.rect.width * inv, b.rect.height * inv};
        c.clip = {b.clip.x * inv, b.clip.y * inv, b.clip.width * inv, b.clip.height * inv};
        c.content = {b.content.width * inv, b.content.height * inv};
        c.view = {b.view.width * inv, b.view.height * inv};
        c.scroll_y = b.scroll_y * inv;
        c.visible = b.visible;
        // Unchanged nodes are not written, so change detection on ComputedNode reports only nodes
        // whose published values differ or are new.
        const ComputedNode* old = computed->get(nodes[i]);
        if (!old)
            world.insert(nodes[i], c);
        else if (!(*old == c))
            *world.get_mut<ComputedNode>(nodes[i]) = c;
    }
}

} // namespace velmora::ui
