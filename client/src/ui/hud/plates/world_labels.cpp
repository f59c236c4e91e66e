#include "ui/hud/plates/world_labels.hpp"

#include "effects/fx_motion.hpp"
#include "ui/hud/plates/label_projection.hpp"
#include "ui/hud/plates/world_label_text.hpp"

#include <optional>

namespace velmora::client {

namespace {

constexpr float kLabelFontSize = 14.0f;

// The one thing a query holds, or nothing when it holds none or several.
template <class Q>
auto the_only(const Q& query) -> std::optional<typename Q::Item> {
    std::optional<typename Q::Item> found;
    int count = 0;
    query.each([&](auto&&... items) {
        if (++count == 1) {
            found.emplace(items...);
        }
    });
    return count == 1 ? found : std::nullopt;
}

// Shows the label at `at` (its anchor's place on screen) or hides it; writes only what differs.
void place_label(Mut<Node>& node, const std::optional<glm::vec2>& at) {
    const Node& now = node.get();
    if (!at) {
        if (now.display != Display::None) {
            node->display = Display::None;
        }
        return;
    }
    const Val left = px(at->x - kLabelHalfWidth);
    const Val top = px(at->y);
    if (now.display != Display::Flex || now.left != left || now.top != top) {
        node->display = Display::Flex;
        node->left = left;
        node->top = top;
    }
}

Node label_node(const std::optional<glm::vec2>& at) {
    Node node{.position = PositionType::Absolute};
    if (at) {
        node.left = px(at->x - kLabelHalfWidth);
        node.top = px(at->y);
    } else {
        node.display = Display::None;
    }
    return node;
}

} // namespace

void update_world_labels(Commands commands, ResMut<WorldLabels> labels, Res<WorldState> world,
                         Res<Session> session, Opt<Res<Window>> window, LabelCameras cameras,
                         Query<Entity, With<WorldLabelLayer>> layers, LabelFigures figures, LabelNodes nodes,
                         Local<WorldLabelPass> pass) {
    if (world.is_changed()) {
        pass->names_stale = true; // cleared only by a pass that names every label
    }
    const auto camera = the_only(cameras);
    const auto layer = the_only(layers);
    if (!camera || !layer) {
        return;
    }
    const bool rename = pass->names_stale;
    const glm::vec2 viewport = window ? logical_viewport(**window) : glm::vec2(0.0f);
    const LabelProjection projection(std::get<0>(*camera), std::get<1>(*camera), viewport);
    const std::string own_key = character_key(*session);
    const std::uint64_t this_pass = ++pass->number;
    std::string& text = pass->text;
    auto& by_figure = labels->by_figure;
    // Made when this pass first names a label: once per snapshot, not once per house label.
    std::optional<HousesByTile> houses;
    const auto name = [&](const EntityId& id) {
        if (!houses) {
            houses.emplace(world->snapshot.houses);
        }
        world_label_text(id, world->snapshot, *houses, text);
    };

    figures.each([&](const EntityId& id, const RenderTarget& target) {
        if (id.kind == EntityIdKind::Character) {
            const std::string* key = std::get_if<std::string>(&id.payload);
            if (key != nullptr && *key == own_key) {
                return; // the own character has no label
            }
        }
        const std::optional<glm::vec2> at = projection.place(label_anchor(id.kind, target.position));

        auto entry = by_figure.find(id);
        if (entry != by_figure.end()) {
            if (auto node = nodes.get(entry->second.label)) {
                entry->second.seen_in_pass = this_pass;
                auto& [node_style, node_text] = *node;
                place_label(node_style, at);
                if (rename) {
                    name(id);
                    if (node_text.get().text != text) {
                        node_text->text = text;
                    }
                }
                return;
            }
            if (entry->second.seen_in_pass == this_pass) {
                return; // a second figure of the same identity, whose label was spawned this pass
            }
        } else if (by_figure.size() >= kMaxWorldLabels) {
            return;
        }
        // New, or its label was despawned by someone else: a fresh one, placed and named at once.
        name(id);
        const Entity label =
            commands.entity(*layer)
                .spawn_child(label_node(at), Text{text, kLabelFontSize, ui::Color{}}, WorldLabel{})
                .id();
        by_figure.insert_or_assign(id, WorldLabels::Entry{label, this_pass});
    });

    pass->names_stale = false;

    // Figures that were not found this pass (they left the world, or became the own character) lose
    // their labels.
    std::erase_if(by_figure, [&](const auto& item) {
        if (item.second.seen_in_pass == this_pass) {
            return false;
        }
        commands.entity(item.second.label).despawn();
        return true;
    });
}

} // namespace velmora::client
