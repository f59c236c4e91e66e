/*
 * Looks up the names the game shows for enumeration values and builds the text keys that identify
 * characters.
 */
#include "proto/records.hpp"

#include "text/lowercase.hpp"

#include <array>

namespace velmora::proto {

std::string_view display_name(MobKind kind) noexcept {
    // Listed in enumerator order: StoneGolem is 5, and kNames[5] is "Stone Golem". A value of 12
    // or more, possible through a cast, gives an empty view.
    static constexpr std::array<std::string_view, enum_count<MobKind>> kNames = {
        "Skeleton", "Goblin",         "Orc",      "Ghoul",        "Troll",       "Stone Golem",
        "Banshee",  "Shadow Stalker", "Minotaur", "Death Knight", "Frost Giant", "Lich"};
    const auto index = static_cast<std::size_t>(kind);
    return index < kNames.size() ? kNames[index] : std::string_view{};
}

std::string_view display_name(HouseKind kind) noexcept {
    static constexpr std::array<std::string_view, enum_count<HouseKind>> kNames = {"House", "Chapel",
                                                                                   "Tavern"};
    const auto index = static_cast<std::size_t>(kind);
    return index < kNames.size() ? kNames[index] : std::string_view{};
}

std::string character_key(std::string_view account_name, std::string_view character_name) {
    // "Anna" and "BOB" give "anna:bob", the same key as "ANNA" and "Bob".
    std::string key = to_lower_unicode(account_name);
    key += ':';
    key += to_lower_unicode(character_name);
    return key;
}

} // namespace velmora::proto
