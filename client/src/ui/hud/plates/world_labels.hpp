#pragma once
// The name labels over the mirrored world figures: one text node per figure, under the world label
// layer, placed each frame where the figure shows through the game camera.
#include "state/state.hpp"
#include "ui/hud/hud_markers.hpp"
#include "ui/widgets/ui_nodes.hpp"
#include "world/camera/game_camera.hpp"
#include "world/entity_id.hpp"
#include "world/mirror_components.hpp"

#include <velmora/app/app.hpp>
#include <velmora/platform/window.hpp>
#include <velmora/render/scene3d/camera.hpp>
#include <velmora/scene/transform.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace velmora::client {

// Marks one label node.
struct WorldLabel {};

// At most this many labels live at once, whatever the server mirrors: a flood of figures costs no more
// text nodes than this. Figures past the bound get a label as soon as others leave.
inline constexpr std::size_t kMaxWorldLabels = 2048;

// The label node of each labelled figure, by the figure's identity. Emptied when play ends; the
// nodes themselves go with the label layer.
struct WorldLabels {
    struct Entry {
        Entity label;
        std::uint64_t seen_in_pass = 0; // the last labelling pass that found the figure
    };
    std::unordered_map<EntityId, Entry, EntityIdHash> by_figure;
};

// What one labelling pass keeps for the next: its number, whether the snapshot changed since the
// last pass that named every label, and the room of its text buffer.
struct WorldLabelPass {
    std::uint64_t number = 0;
    bool names_stale = true;
    std::string text;
};

using LabelCameras = Query<const Camera3d&, const GlobalTransform&, With<GameCamera>>;
using LabelFigures = Query<const EntityId&, const RenderTarget&>;
using LabelNodes = Query<Mut<Node>, Mut<Text>, With<WorldLabel>>;

// Gives every mirrored figure but the own character a label with its current name, placed over its
// target position, hidden while that lies off the camera's view; spawns labels for new figures and
// despawns those of figures that left. Does nothing unless there is exactly one game camera and one
// label layer. Positions and texts are written only when they differ; names are looked up again
// only after the snapshot changed, and a change seen in a frame without labelling is kept for the
// next pass that labels.
void update_world_labels(Commands commands, ResMut<WorldLabels> labels, Res<WorldState> world,
                         Res<Session> session, Opt<Res<Window>> window, LabelCameras cameras,
                         Query<Entity, With<WorldLabelLayer>> layers, LabelFigures figures, LabelNodes nodes,
                         Local<WorldLabelPass> pass);

} // namespace velmora::client
