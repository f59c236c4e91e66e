#pragma once
// The create-character screen: a name, a class, and the request to the server.
#include "net/net.hpp"
#include "state/state.hpp"
#include "ui/screens/characters.hpp"
#include "ui/widgets/kit.hpp"

#include <velmora/app/app.hpp>

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace velmora::client {

// The class buttons, in order.
inline constexpr std::array<std::string_view, 3> CLASS_NAMES{"Warrior", "Rogue", "Priest"};
inline constexpr std::string_view DEFAULT_CLASS = "Warrior";

// Marks the name field.
struct CharNameField {};
// A class button: the class it chooses.
struct ClassButton {
    std::string class_name;
};
// Marks the hint line under the class buttons.
struct ClassHintText {};

// The building a server needs before a class can be created ("" for a class that needs none).
[[nodiscard]] std::string_view class_building(std::string_view class_name);
// "Priest" and "Rogue" are locked unless the server lists exactly that name as unlocked.
[[nodiscard]] bool class_locked(std::string_view class_name, std::span<const std::string> unlocked);
// Status text for a press on a locked class.
[[nodiscard]] std::string locked_class_status(std::string_view class_name);
// Hint under the class buttons for the selected class: empty unless it is locked.
[[nodiscard]] std::string class_hint(std::string_view class_name, std::span<const std::string> unlocked);

inline constexpr const char* PICK_UNLOCKED_CLASS_TEXT = "Pick an unlocked class.";

void setup_create_character(Commands commands);
void update_create_character(
    MenuButtonPresses buttons, Query<Mut<Text>, With<CharacterSlotText>> counters,
    Query<Mut<Text>, With<ClassHintText>> hints,
    Query<const Interaction&, const ClassButton&, Mut<BackgroundColor>> class_buttons,
    Query<const TextField&, With<CharNameField>> name_fields, ResMut<Session> session, ResMut<NetClient> net,
    ResMut<NextState<AppState>> next);

} // namespace velmora::client
