/*
 * Makes the entries that the info tabs list and turns an entry back into its display name. An
 * entry holds a kind plus either a code byte (mobs, buildings) or a class name. The name tables
 * serve both directions: their length decides how many entries a tab gets, and an entry's code is
 * the index used to look its name up again.
 */
#include "ui/screens/info/info_entries.hpp"

#include <array>
#include <span>

namespace velmora::client {
namespace {

// The position is the numeric MobKind, so index 2 is "Orc". Keep the order and length in step with
// MOB_FIGURES, which is indexed by the same value.
constexpr std::array<std::string_view, 12> MOB_NAMES{
    "Skeleton", "Goblin",         "Orc",      "Ghoul",        "Troll",       "Stone Golem",
    "Banshee",  "Shadow Stalker", "Minotaur", "Death Knight", "Frost Giant", "Lich",
};
// Indexed by the numeric HouseKind, 0 to 2.
constexpr std::array<std::string_view, 3> BUILDING_NAMES{"House", "Chapel", "Tavern"};

std::string name_at(std::span<const std::string_view> names, std::uint8_t code) {
    // The bound check covers codes that match no kind: with 12 names, code 11 gives "Lich" and
    // code 12 gives an empty string.
    return code < names.size() ? std::string(names[code]) : std::string();
}

} // namespace

InfoEntry mob_entry(proto::MobKind kind) {
    InfoEntry entry;
    entry.kind = InfoEntryKind::Mob;
    entry.code = static_cast<std::uint8_t>(kind);
    return entry;
}

InfoEntry class_entry(std::string_view name) {
    InfoEntry entry;
    entry.kind = InfoEntryKind::Class;
    entry.class_name = name;
    return entry;
}

InfoEntry building_entry(proto::HouseKind kind) {
    InfoEntry entry;
    entry.kind = InfoEntryKind::Building;
    entry.code = static_cast<std::uint8_t>(kind);
    return entry;
}

std::vector<InfoEntry> tab_entries(InfoTab tab) {
    std::vector<InfoEntry> entries;
    switch (tab) {
    case InfoTab::Mobs:
        for (std::size_t kind = 0; kind < MOB_NAMES.size(); ++kind) {
            entries.push_back(mob_entry(static_cast<proto::MobKind>(kind)));
        }
        break;
    case InfoTab::Classes:
        for (const std::string_view name : INFO_CLASSES) {
            entries.push_back(class_entry(name));
        }
        break;
    case InfoTab::Buildings:
        for (std::size_t kind = 0; kind < BUILDING_NAMES.size(); ++kind) {
            entries.push_back(building_entry(static_cast<proto::HouseKind>(kind)));
        }
        break;
    case InfoTab::Models:
        break;
    }
    return entries;
}

InfoEntry first_tab_entry(InfoTab tab) {
    const std::vector<InfoEntry> entries = tab_entries(tab);
    // front() on an empty vector is undefined, and the Models tab does return an empty one.
    return entries.empty() ? InfoEntry{} : entries.front();
}

std::string entry_display_name(const InfoEntry& entry) {
    switch (entry.kind) {
    case InfoEntryKind::Mob:
        return name_at(MOB_NAMES, entry.code);
    case InfoEntryKind::Class:
        return std::string(entry.class_name);
    case InfoEntryKind::Building:
        return name_at(BUILDING_NAMES, entry.code);
    case InfoEntryKind::Model:
        // A fixed word for every model entry; the file's own name isn't looked up here.
        return "model";
    case InfoEntryKind::None:
        break;
    }
    return {};
}

} // namespace velmora::client
