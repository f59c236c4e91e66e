#pragma once
// The fixed HUD of the Game state: built on every entry into the state, its per-play state reset
// on every exit. The trees themselves go with the other play-time entities (`GameEntity`).
#include "state/chat_log.hpp"
#include "state/state.hpp"
#include "state/text_focus.hpp"
#include "ui/hud/admin/admin_state.hpp"
#include "ui/hud/doll/paperdoll_stage.hpp"
#include "ui/hud/hud_state.hpp"
#include "ui/hud/plates/world_labels.hpp"
#include "ui/hud/slots/held_item.hpp"
#include "world/input/input_resources.hpp"

#include <velmora/app/app.hpp>
#include <velmora/render/render_plugin.hpp>

namespace velmora::client {

// Spawns the world label layer, then the HUD root with its plates, chat box and bar, circle and
// tool buttons, frame counter, gather bar, action bar and tooltip box.
void setup_hud(Commands commands);

// Closes every window and overlay, resets the Admin window's tab, empties the hand, the chat log and
// the world label index, clears the target, the keyboard capture and the text focus, and forgets the
// paperdoll's stage (its entities go with the world), freeing its image, so that the next visit
// builds a live one. The chat lines the client keeps itself (`ChatExtras`) stay: a trip to the
// settings screen and back must not lose them, and a new login clears them.
void teardown_hud(ResMut<HudFlags> flags, ResMut<HeldItem> held, ResMut<AdminState> admin,
                  ResMut<ChatLog> chat, ResMut<CurrentTarget> target, ResMut<KeyboardCaptured> captured,
                  ResMut<TextFocus> focus, ResMut<WorldLabels> labels, ResMut<PaperdollStage> doll,
                  Opt<ResMut<Renderer>> renderer);

} // namespace velmora::client
