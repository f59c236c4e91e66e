/*
 * Turns the boxes of the last layout into a draw list and publishes it as the UiDrawData resource.
 * It reads what ui_layout_system left in UiState (boxes in physical pixels, the stacking order,
 * the layout_ran flag), so it has to run after that system. When neither the layout nor a watched
 * appearance component changed, the list from an earlier frame stays in place. Otherwise the list
 * is rebuilt whole, and text goes through the same shaped_text cache that measuring filled.
 */
#include "ui_state.hpp"
#include "velmora/render/render_plugin.hpp"
#include "velmora/ui/ui_plugin.hpp"

#include <algorithm>

namespace velmora::ui {

namespace {

template <class T>
bool any_changed(World& world, Tick since) {
    bool changed = false;
    Query<Entity, Changed<T>>(world, since, world.change_tick()).each([&](Entity) { changed = true; });
    return changed;
}

// The draw list takes clips as two corners, not origin and size: x 10, y 20, 100 by 50 becomes
// {10, 20, 110, 70}.
std::array<float, 4> clip_of(const Rect& r) {
    return {r.x, r.y, r.x + r.width, r.y + r.height};
}

} // namespace

void ui_extract_system(World& world) {
    UiState* state = world.resource_mut<UiState>();
    if (!state || !state->have_layout)
        return;
    const Tick since = state->extract_seen;
    // Text is not watched here because a changed Text already makes ui_layout_system run, which
    // sets layout_ran. The components listed are the ones the layout ignores.
    const bool dirty = state->layout_ran || any_changed<BackgroundColor>(world, since) ||
                       any_changed<BorderColor>(world, since) || any_changed<BorderRadius>(world, since) ||
                       any_changed<ImageNode>(world, since);
    // Moved on before the early return, so an idle frame also shortens the span of ticks the next
    // run has to look at.
    state->extract_seen = world.change_tick() > 0 ? world.change_tick() - 1 : 0; // as in ui_layout_system
    if (!dirty && world.resource<UiDrawData>())
        return;
    state->layout_ran = false;

    UiFonts* fonts = world.resource_mut<UiFonts>();
    render::Font* font = fonts ? fonts->font.get() : nullptr;
    UiDrawData data;
    if (UiDrawData* old = world.resource_mut<UiDrawData>())
        data.list = std::move(old->list); // keep the capacity
    render::UiDrawList& list = data.list;
    // The list moved over still holds the previous frame's quads.
    list.clear();

    const auto* backgrounds = world.find_storage<BackgroundColor>();
    const auto* borders = world.find_storage<BorderColor>();
    const auto* radii = world.find_storage<BorderRadius>();
    const auto* images = world.find_storage<ImageNode>();
    const auto* texts = world.find_storage<Text>();
    // Boxes, borders and padding are physical already; radii and shadow offsets come straight from
    // components in logical pixels and still need this factor.
    const float scale = state->scale;

    // Later pushes paint over earlier ones, so a node's parts go in as box, then image, then text.
    for (uint32_t i : state->order) {
        const LayoutBox& b = state->boxes[i];
        if (!b.visible || b.clip.width <= 0 || b.clip.height <= 0)
            continue;
        const Entity e = state->entities[i];
        const auto clip = clip_of(b.clip);

        render::UiQuad q;
        q.rect = {b.rect.x, b.rect.y, b.rect.width, b.rect.height};
        q.clip = clip;
        if (const BorderRadius* r = radii ? radii->get(e) : nullptr)
            q.radii = {std::max(0.0f, r->top_left * scale), std::max(0.0f, r->top_right * scale),
                       std::max(0.0f, r->bottom_right * scale), std::max(0.0f, r->bottom_left * scale)};
        const BackgroundColor* bg = backgrounds ? backgrounds->get(e) : nullptr;
        const BorderColor* bc = borders ? borders->get(e) : nullptr;
        const bool has_border = bc && bc->color.a > 0 &&
                                (b.border[0] > 0 || b.border[1] > 0 || b.border[2] > 0 || b.border[3] > 0);
        if ((bg && bg->color.a > 0) || has_border) {
            render::UiQuad box = q;
            // A node with only a border still needs a box, so its fill becomes fully transparent.
            box.color = bg ? render::srgb_to_linear(bg->color.array()) : std::array<float, 4>{0, 0, 0, 0};
            if (has_border) {
                box.border = {b.border[0], b.border[1], b.border[2], b.border[3]};
                box.border_color = render::srgb_to_linear(bc->color.array());
            }
            list.push_shape(box);
        }
        if (const ImageNode* img = images ? images->get(e) : nullptr; img && img->image.valid()) {
            // The image fills the content box, inside any border and padding.
            render::UiQuad pic = q;
            const float l = b.border[0] + b.padding[0], t = b.border[1] + b.padding[1];
            const float r = b.border[2] + b.padding[2], btm = b.border[3] + b.padding[3];
            pic.rect = {b.rect.x + l, b.rect.y + t, std::max(0.0f, b.rect.width - l - r),
                        std::max(0.0f, b.rect.height - t - btm)};
            // Corners shrink by the widest side's inset, so that the image follows the inner edge:
            // radius 8 with a border of 3 and no padding leaves 5 at scale 1.
            const float inset = std::max(std::max(l, t), std::max(r, btm));
            for (float& radius : pic.radii)
                radius = std::max(0.0f, radius - inset);
            pic.kind = render::QuadKind::Image;
            pic.color = render::srgb_to_linear(img->tint.array());
            list.push_textured(pic, img->image);
        }
        if (const Text* text = texts ? texts->get(e) : nullptr; text && font && !text->text.empty()) {
            const float x = b.rect.x + b.border[0] + b.padding[0];
            const float y = b.rect.y + b.border[1] + b.padding[1];
            const float width =
                std::max(0.0f, b.rect.width - b.border[0] - b.border[2] - b.padding[0] - b.padding[2]);
            // The width is rounded up just as TextMeasure does it, which lets this call find the
            // block made during layout and break the lines at the same places.
            const render::TextBlock& block =
                shaped_text(*state, *font, e, *text, wrap_width(*text, std::ceil(width + 0.01f)));
            if (text->shadow)
                render::push_text(list, block, x + text->shadow->offset_x * scale,
                                  y + text->shadow->offset_y * scale,
                                  render::srgb_to_linear(text->shadow->color.array()), clip);
            render::push_text(list, block, x, y, render::srgb_to_linear(text->color.array()), clip);
        }
    }
    world.insert_resource(std::move(data));
}

} // namespace velmora::ui
