/*
 * Turns the game's item table into the reduced records the generator draws from. Rule enums pass
 * through two switch functions into the generator's own enums, so the drawing code depends only on
 * those, and table order is kept.
 */
#include "catalog.hpp"

#include "rules/item_def.hpp"

namespace velmora::assetgen {

namespace {

Weapon weapon_of(rules::WeaponType w) {
    switch (w) {
    case rules::WeaponType::Sword:
        return Weapon::Sword;
    case rules::WeaponType::Dagger:
        return Weapon::Dagger;
    case rules::WeaponType::Shield:
        return Weapon::Shield;
    case rules::WeaponType::Staff:
        return Weapon::Staff;
    // A weapon type without a case here becomes None, so a new one needs both an enum value and a
    // case before it gets a shape.
    default:
        return Weapon::None;
    }
}

Material material_of(rules::ArmorMaterial m) {
    switch (m) {
    case rules::ArmorMaterial::Cloth:
        return Material::Cloth;
    case rules::ArmorMaterial::Leather:
        return Material::Leather;
    case rules::ArmorMaterial::Studded:
        return Material::Studded;
    case rules::ArmorMaterial::Chain:
        return Material::Chain;
    case rules::ArmorMaterial::Splint:
        return Material::Splint;
    case rules::ArmorMaterial::Plate:
        return Material::Plate;
    default:
        return Material::None;
    }
}

} // namespace

std::vector<CatalogItem> catalog_items() {
    std::vector<CatalogItem> items;
    for (const rules::ItemDef& def : rules::item_table()) {
        CatalogItem item;
        item.name = def.name;
        item.icon = def.icon;
        // The slot is optional in the table; an absent one becomes an empty string, which
        // consumers compare like any other slot name.
        item.slot = def.slot ? std::string(*def.slot) : std::string();
        item.weapon = weapon_of(def.weapon_type);
        item.material = material_of(def.material);
        item.level = def.item_level;
        item.two_handed = def.two_handed;
        items.push_back(std::move(item));
    }
    return items;
}

} // namespace velmora::assetgen
