#pragma once
// The characters screen: the account's characters, selection, and the way into the world.
#include "proto/records.hpp"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

namespace velmora::client {

// A character limit of this value means no limit.
inline constexpr std::uint32_t UNLIMITED_CHARACTERS = std::numeric_limits<std::uint32_t>::max();
// The selection index meaning no row is selected.
inline constexpr std::size_t NO_SELECTION = std::numeric_limits<std::size_t>::max();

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

} // namespace velmora::client
