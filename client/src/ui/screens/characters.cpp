#include "ui/screens/characters.hpp"

namespace velmora::client {

std::string character_counter_text(std::size_t count, std::uint32_t max_characters) {
    if (max_characters == UNLIMITED_CHARACTERS) {
        return "Characters: " + std::to_string(count) + " (∞)";
    }
    return "Characters: " + std::to_string(count) + "/" + std::to_string(max_characters);
}

std::string character_row_text(const proto::CharacterSummary& character) {
    return character.name + "  [" + character.class_name + "]  Lv " + std::to_string(character.level);
}

bool below_character_limit(std::size_t count, std::uint32_t max_characters) {
    return count < static_cast<std::size_t>(max_characters);
}

} // namespace velmora::client
