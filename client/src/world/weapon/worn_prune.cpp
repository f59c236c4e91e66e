/*
 * Cuts a worn model down to the parts that belong to the mount it hangs on. The system waits until
 * a piece has scene nodes, walks them from the top and then sets the pruned flag, so later frames
 * skip the piece. The walk asks prune_step about each node it reaches and carries a flag down that
 * tells whether a kept node above was marked for the mount's side. The decision depends on its
 * arguments alone, so it needs no scene.
 */
#include "world/weapon/worn_prune.hpp"

#include <velmora/app/log.hpp>

#include <utility>
#include <vector>

namespace velmora::client {
namespace {

bool marked_left(const std::string& name) {
    return name_has_side_marker(name, 'l');
}
bool marked_right(const std::string& name) {
    return name_has_side_marker(name, 'r');
}

// Whether a direct child of `node` is marked for the mount's own side.
bool child_marked(MountSide side, Entity node, const Query<const Children&>& children,
                  const Query<const Name&>& names) {
    if (side != MountSide::Left && side != MountSide::Right) {
        return false;
    }
    const auto list = children.get(node);
    if (!list) {
        return false;
    }
    for (const Entity child : std::get<0>(*list).entities) {
        if (const auto name = names.get(child)) {
            const std::string& text = std::get<0>(*name).value;
            if (side == MountSide::Left ? marked_left(text) : marked_right(text)) {
                return true;
            }
        }
    }
    return false;
}

void prune_piece(Commands& commands, Entity piece, const WornPiece& worn, MountSide side,
                 const Query<const Children&>& children, const Query<const Name&>& names) {
    const auto logger = log::logger("client::world");
    std::vector<std::pair<Entity, bool>> stack;
    // The caller has checked that the piece has children; the piece itself is not judged, only
    // what lies under it.
    for (const Entity child : std::get<0>(*children.get(piece)).entities) {
        stack.emplace_back(child, false);
    }
    while (!stack.empty()) {
        const auto [node, inherited] = stack.back();
        stack.pop_back();
        const auto name = names.get(node);
        const std::string* text = name ? &std::get<0>(*name).value : nullptr;
        // Children are looked at only when the answer can matter: an unnamed node is kept anyway,
        // and below a marked node only the opposite marker counts.
        const bool mark = text != nullptr && !inherited && child_marked(side, node, children, names);
        const PruneStep step = prune_step(side, text, inherited, mark);
        if (step.drop) {
            if (logger->should_log(spdlog::level::info)) {
                // A drop is decided only for a named node, so text is not null here.
                logger->info("worn_prune: drop '{}' on {} mount ({})", *text, side_text(side), worn.model);
            }
            commands.entity(node).despawn();
            // Nothing below a dropped node is visited, since it goes with its parent.
            continue;
        }
        if (const auto below = children.get(node)) {
            for (const Entity child : std::get<0>(*below).entities) {
                stack.emplace_back(child, step.children_inherit);
            }
        }
    }
}

} // namespace

bool name_has_side_marker(std::string_view name, char letter) {
    // The marker may stand anywhere in the name, so "boot_l_01" counts as left.
    const char marker[2] = {'_', letter};
    return name.find(std::string_view(marker, 2)) != std::string_view::npos;
}

PruneStep prune_step(MountSide side, const std::string* name, bool inherited, bool child_mark) {
    if (name == nullptr) {
        return {false, inherited};
    }
    const bool left = marked_left(*name);
    const bool right = marked_right(*name);
    switch (side) {
    case MountSide::Whole:
        return {false, inherited};
    case MountSide::Left:
        if (inherited) {
            // Below a marked node the unmarked parts stay: a "sole" under "boot_l" is kept.
            return {right, true};
        }
        // On a left mount an unmarked "boots" with a child "boot_l" stays as the link to that
        // child but passes on false, so its other child "boot_r" is still dropped.
        return {right || (!left && !child_mark), left};
    case MountSide::Right:
        if (inherited) {
            return {left, true};
        }
        return {left || (!right && !child_mark), right};
    case MountSide::Unmarked:
        return {left || right, inherited};
    }
    return {false, inherited};
}

void worn_prune_system(Commands commands, Query<Entity, Mut<WornPiece>> pieces,
                       Query<const Children&> children, Query<const Name&> names) {
    for (auto [piece, worn] : pieces) {
        if (worn.get().pruned) {
            continue;
        }
        if (worn.get().mount >= WORN_MOUNT_COUNT) {
            worn->pruned = true; // never made by the gear attachment; nothing to cut it by
            continue;
        }
        const auto list = children.get(piece);
        if (!list || std::get<0>(*list).entities.empty()) {
            continue; // its scene is not there yet
        }
        prune_piece(commands, piece, worn.get(), WORN_MOUNTS[worn.get().mount].side, children, names);
        worn->pruned = true;
    }
}

} // namespace velmora::client
