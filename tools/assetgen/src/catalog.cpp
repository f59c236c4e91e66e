#include "catalog.hpp"

#include <cstdio>

namespace velmora::assetgen {

namespace {

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string two_digits(int level) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", level);
    return buf;
}

} // namespace

std::vector<CatalogItem> catalog_items() {
    std::vector<CatalogItem> items = {
        {"Bread", "Bread", "", Weapon::None, Material::None, 0, false},
        {"Cheese", "Cheese", "", Weapon::None, Material::None, 0, false},
        {"GoldCoin", "GoldCoin", "", Weapon::None, Material::None, 0, false},
        {"Pickaxe_01", "pickaxe_01", "MainHand", Weapon::None, Material::None, 0, false},
        {"Axe_01", "axe_01", "MainHand", Weapon::None, Material::None, 0, false},
        {"Stone_01", "Stone_01", "", Weapon::None, Material::None, 0, false},
        {"Log_01", "Log_01", "", Weapon::None, Material::None, 0, false},
        {"House_Deed", "HouseDeed", "", Weapon::None, Material::None, 0, false},
        {"Chapel_Deed", "ChapelDeed", "", Weapon::None, Material::None, 0, false},
        {"Tavern_Deed", "TavernDeed", "", Weapon::None, Material::None, 0, false},
    };
    constexpr std::array<const char*, 6> materials = {"Cloth", "Leather", "Studded",
                                                      "Chain", "Splint",  "Plate"};
    constexpr std::array<const char*, 6> slots = {"Head", "Chest", "Legs", "Hands", "Feet", "Wrists"};
    for (int level : {4, 8, 12, 16, 20}) {
        const std::string l = two_digits(level);
        auto add = [&](std::string name, std::string slot, Weapon w, Material m, bool two_handed) {
            std::string icon = lower(name);
            items.push_back({std::move(name), std::move(icon), std::move(slot), w, m, level, two_handed});
        };
        for (std::size_t m = 0; m < materials.size(); ++m)
            for (const char* slot : slots)
                add(std::string(materials[m]) + "_" + slot + "_" + l, slot, Weapon::None,
                    static_cast<Material>(m), false);
        add("Cloak_" + l, "Back", Weapon::None, Material::None, false);
        add("Shield_" + l, "OffHand", Weapon::Shield, Material::None, false);
        add("Sword_" + l, "MainHand", Weapon::Sword, Material::None, false);
        add("Dagger_" + l, "MainHand", Weapon::Dagger, Material::None, false);
        add("Staff_" + l, "MainHand", Weapon::Staff, Material::None, true);
    }
    return items;
}

} // namespace velmora::assetgen
