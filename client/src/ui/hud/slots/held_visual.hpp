#pragma once
// The picture of the held stack under the cursor.
#include "ui/hud/hud_markers.hpp"
#include "ui/hud/slots/held_item.hpp"
#include "ui/widgets/ui_nodes.hpp"

#include <velmora/app/app.hpp>
#include <velmora/platform/window.hpp>

#include <optional>
#include <string>

namespace velmora::client {

// Keeps the picture 6 px right of and below the cursor while the cursor is inside the game window.
void held_item_follow(Query<Mut<Node>, With<HeldItemVisual>> visuals, Res<Window> window);

// Shows the picture while the hand holds a stack, naming its item's icon file when the item
// changes; an item the table does not know keeps the previous picture.
void held_item_visual(Query<Entity, Mut<Node>, With<HeldItemVisual>> visuals, Res<HeldItem> held,
                      Local<std::optional<std::string>> shown_item, Commands commands);

} // namespace velmora::client
