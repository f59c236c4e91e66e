#pragma once
// What the UI systems keep between frames: the last layout, its stacking order and caches.
#include "velmora/render/text.hpp"
#include "velmora/render/ui_draw_list.hpp"
#include "velmora/ui/components.hpp"

#include <velmora/ecs/ecs.hpp>

#include <array>
#include <unordered_map>
#include <vector>

namespace velmora::ui {

struct TextCacheEntry {
    std::string text;
    float pixel_size = 0;
    std::optional<float> width; // the wrapping width the block was made for
    render::TextBlock block;
};

struct UiState {
    LayoutTree tree;
    std::vector<LayoutBox> boxes;  // physical pixels
    std::vector<Entity> entities;  // layout node -> entity
    std::vector<uint32_t> order;   // stacking order, back to front
    std::vector<uint32_t> slot_of; // entity index -> layout node (UINT32_MAX when none)
    std::unordered_map<uint64_t, std::array<TextCacheEntry, 2>> text_cache; // by entity bits
    float scale = 1;
    Size viewport;
    uint64_t entity_signature = 0;
    Tick layout_seen = 0;
    Tick extract_seen = 0;
    bool have_layout = false;
    bool layout_ran = false; // since the last extraction
    bool ready = false;
    // Pointer input: button edges read but not yet applied (places in logical pixels), the read
    // position in the button messages, and when each button's current click sequence began.
    ButtonEdgeQueue edges;
    std::uint64_t button_messages_read = 0;
    std::array<std::optional<Tick>, 2> click_sequence_start; // by PointerButton
};

// The width a text breaks its lines at, given the room its node has: none when it does not wrap.
[[nodiscard]] std::optional<float> wrap_width(const Text& text, std::optional<float> room);

// Lays out text for a node, reusing the previous result when nothing it depends on changed.
const render::TextBlock& shaped_text(UiState& state, render::Font& font, Entity e, const Text& text,
                                     std::optional<float> width);

} // namespace velmora::ui
