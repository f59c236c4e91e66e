#pragma once
// The entries of the info screen's Mobs, Classes and Buildings tabs, and their display names.
#include "proto/records.hpp"
#include "ui/screens/info/info_state.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace velmora::client {

[[nodiscard]] InfoEntry mob_entry(proto::MobKind kind);
// `name` must outlive the entry (the class names are static texts).
[[nodiscard]] InfoEntry class_entry(std::string_view name);
[[nodiscard]] InfoEntry building_entry(proto::HouseKind kind);

// The classes in list order.
inline constexpr std::string_view INFO_CLASSES[] = {"Warrior", "Rogue", "Priest"};

// A tab's entries in list order; the Models tab lists files instead, so it has none here.
[[nodiscard]] std::vector<InfoEntry> tab_entries(InfoTab tab);
// The entry selected when a tab opens with nothing selected; none on the Models tab (the file
// list decides there).
[[nodiscard]] InfoEntry first_tab_entry(InfoTab tab);

// "Skeleton", "Warrior", "Chapel", "model", ...; "" for no entry or a kind byte past the table.
[[nodiscard]] std::string entry_display_name(const InfoEntry& entry);

} // namespace velmora::client
