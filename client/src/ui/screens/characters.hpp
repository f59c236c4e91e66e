#pragma once
// The characters screen: the account's characters, selection, and the way into the world.
#include "net/net.hpp"
#include "proto/records.hpp"
#include "state/hud_flags.hpp"
#include "state/state.hpp"
#include "ui/widgets/kit.hpp"

#include <velmora/app/app.hpp>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace velmora::client {

// A character limit of this value means no limit.
inline constexpr std::uint32_t UNLIMITED_CHARACTERS = std::numeric_limits<std::uint32_t>::max();

// The layout's fixed sizes, in logical pixels. The button row is the widest row of any menu
// screen, so the window's minimum width follows from it.
inline constexpr float CHARACTER_BUTTON_WIDTH = button_sizes::screen_row.width;
inline constexpr float CHARACTER_BUTTON_HEIGHT = button_sizes::screen_row.height;
inline constexpr float CHARACTER_BUTTON_GAP = 10;
// Join, Create New, Delete Selected, Password, Back, and Accounts for an administrator.
inline constexpr int CHARACTER_BUTTONS_MOST = 6;
inline constexpr float CHARACTER_ROW_WIDTH = 400;
inline constexpr float CHARACTER_ROW_HEIGHT = 44;
inline constexpr float CHARACTER_ROW_GAP = 6;
inline constexpr float CHARACTER_PREVIEW_SIZE = 288;
inline constexpr float CHARACTER_BODY_GAP = 18;

// The width of the button row with every button shown.
[[nodiscard]] constexpr float character_button_row_width() {
    return CHARACTER_BUTTONS_MOST * CHARACTER_BUTTON_WIDTH +
           (CHARACTER_BUTTONS_MOST - 1) * CHARACTER_BUTTON_GAP;
}
// The width of the list beside the preview frame.
[[nodiscard]] constexpr float character_body_width() {
    return CHARACTER_ROW_WIDTH + CHARACTER_BODY_GAP + CHARACTER_PREVIEW_SIZE;
}

// Marks the column node whose children are the character rows.
struct CharacterListRoot {};
// Marks the "Characters: n/m" counter (also on the create-character screen).
struct CharacterSlotText {};
// A pressable row: its index into the session's character list.
struct CharacterRow {
    std::size_t index = 0;
};
// Marks the image node of the preview frame.
struct CharPreviewImage {};

[[nodiscard]] std::string character_counter_text(std::size_t count, std::uint32_t max_characters);
[[nodiscard]] std::string character_row_text(const proto::CharacterSummary& character);
[[nodiscard]] bool below_character_limit(std::size_t count, std::uint32_t max_characters);

inline constexpr const char* NO_FREE_SLOTS_TEXT = "No free character slots — a Small House adds 2.";
inline constexpr const char* NO_CHARACTERS_TEXT = "No characters yet — create one!";

// Rows the list holds at most, so that a hostile list cannot build nodes without bound; a line under
// the rows tells how many characters are not shown. The list scrolls within its place.
inline constexpr std::size_t MAX_CHARACTER_ROWS = 32;
// "… and {} more".
[[nodiscard]] std::string more_characters_text(std::size_t hidden);

// The index of the selected character, when it names one of the listed characters.
[[nodiscard]] std::optional<std::size_t> selected_character(const Session& session);

void setup_characters(Commands commands, ResMut<NetClient> net, ResMut<Session> session);
void update_characters(MenuButtonPresses buttons,
                       Query<const Interaction&, const CharacterRow&, Changed<Interaction>> rows,
                       Query<Mut<Text>, With<CharacterSlotText>> counters,
                       Query<Entity, With<CharacterListRoot>> list_roots, ResMut<Session> session,
                       ResMut<NetClient> net, ResMut<NextState<AppState>> next, ResMut<HudFlags> hud,
                       Local<std::uint64_t> seen_revision, Commands commands);

// Replaces every counter text that differs from `text`.
void write_counter_texts(Query<Mut<Text>, With<CharacterSlotText>>& counters, const std::string& text);

// Every frame on the character screen: the mouse wheel scrolls the list while the pointer is over it.
void scroll_character_list(MessageReader<MouseWheel> wheel,
                           Query<Mut<ui::ScrollPosition>, const ui::RelativeCursorPosition&,
                                 const ui::ComputedNode*, With<CharacterListRoot>>
                               lists);

} // namespace velmora::client
