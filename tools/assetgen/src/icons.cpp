/*
 * Draws 64 by 64 icons from flat shapes and returns them as PNG bytes. An item name is split at
 * underscores: three parts select an armour piece by material, slot and level, two parts select a
 * weapon, cloak, shield or resource by kind and level, and whatever is left is compared with a
 * list of fixed names. Shapes are painted back to front, then outlined, and the level gem goes on
 * last. A name that matches nothing gives an empty vector.
 */
#include "textures.hpp"

#include <array>
#include <cmath>
#include <string>

#include "canvas.hpp"
#include "models.hpp"

namespace velmora::assetgen {

namespace {

// The shapes use literal coordinates laid out for this size, with y growing downwards, so changing
// the constant alone would not scale the drawings.
constexpr int kIcon = 64;
using V = glm::vec2;

// Each cast keeps the low 8 bits, so no masks are needed: 0xc8ccd4 becomes 200, 204, 212 with
// alpha 255.
Rgba8 c8(std::uint32_t rgb) {
    return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
            static_cast<std::uint8_t>(rgb), 255};
}

const Rgba8 kOutline{24, 20, 18, 255};
const Rgba8 kSteel = c8(0xc8ccd4);
const Rgba8 kWood = c8(0x8a5a32);

std::vector<std::string> split(std::string_view s) {
    // Starting with one empty part makes back() valid from the first character, and an empty name
    // still yields one part.
    std::vector<std::string> parts(1);
    for (char ch : s) {
        if (ch == '_')
            parts.emplace_back();
        else
            parts.back() += ch;
    }
    return parts;
}

// Reads a decimal level from 1 to 100, with 0 meaning "not a level". Empty text, a non-digit or a
// larger value gives 0; leading zeros are accepted, so 04 gives 4. Testing the limit after every
// digit keeps v at 1009 or less, so a long digit string cannot overflow.
int parse_level(const std::string& s) {
    int v = 0;
    for (char ch : s) {
        if (ch < '0' || ch > '9')
            return 0;
        v = v * 10 + (ch - '0');
        if (v > 100)
            return 0;
    }
    return v;
}

// Tier gem in the top-left corner.
void tier_mark(Canvas& c, int level) {
    const Rgba8 t = c8(tier_hex(level));
    c.polygon({{8, 2}, {14, 8}, {8, 14}, {2, 8}}, shade(t, 0.6f));
    c.polygon({{8, 4}, {12, 8}, {8, 12}, {4, 8}}, t);
}

// The base shape is painted first and the face opening and trim go over it. Studded pieces use
// steel studs in place of the tier-coloured trim, so there only the gem shows the level.
void draw_head(Canvas& c, Material m, Rgba8 base, Rgba8 trim) {
    switch (m) {
    case Material::Cloth:
        c.polygon({{32, 6}, {52, 40}, {50, 56}, {14, 56}, {12, 40}}, base);
        c.ellipse({32, 40}, {11, 12}, c8(0x3a2a22));
        c.line({14, 40}, {32, 8}, 3, trim);
        break;
    case Material::Leather:
        c.ellipse({32, 36}, {22, 18}, base);
        c.rect(8, 36, 56, 48, base);
        c.rect(8, 42, 56, 48, trim);
        break;
    case Material::Studded:
    case Material::Chain:
        c.ellipse({32, 30}, {20, 20}, base);
        c.rect(12, 30, 52, 58, base);
        c.ellipse({32, 38}, {10, 12}, c8(0x3a2a22));
        // The dots sit at x 16, 24, 32, 40 and 48, and the middle one is 4 pixels higher than the
        // rest.
        for (int i = 0; i < 5; ++i)
            c.circle({16.0f + 8.0f * i, 16.0f + (i == 2 ? -4.0f : 0.0f)}, 2.0f,
                     m == Material::Studded ? kSteel : trim);
        break;
    case Material::Splint:
        c.ellipse({32, 30}, {22, 20}, base);
        c.rect(10, 30, 54, 44, base);
        c.rect(9, 40, 55, 45, trim);
        c.rect(30, 30, 34, 56, shade(base, 0.8f));
        break;
    default:
        c.rect(12, 12, 52, 58, base);
        c.ellipse({32, 14}, {20, 8}, base);
        c.rect(16, 30, 48, 34, c8(0x202024));
        c.rect(29, 4, 35, 14, trim);
        break;
    }
}

void draw_chest(Canvas& c, Material m, Rgba8 base, Rgba8 trim) {
    // Lower edge of the garment. The details below are placed to end within it: the chain trim
    // stops exactly at 58, so a shorter hem would leave it hanging under the body.
    const float hem = m == Material::Cloth ? 62.0f : (m == Material::Chain ? 58.0f : 52.0f);
    c.polygon(
        {{8, 14}, {22, 8}, {42, 8}, {56, 14}, {52, 30}, {46, 28}, {46, hem}, {18, hem}, {18, 28}, {12, 30}},
        base);
    c.polygon({{26, 8}, {38, 8}, {32, 16}}, shade(base, 0.6f));
    switch (m) {
    case Material::Cloth:
        c.rect(30, 16, 34, hem, trim);
        break;
    case Material::Leather:
        c.rect(18, 38, 46, 42, shade(base, 0.6f));
        break;
    case Material::Studded:
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k)
                c.circle({24.0f + 8 * k, 22.0f + 9 * r}, 1.8f, kSteel);
        break;
    case Material::Chain:
        for (int y = 14; y < 56; y += 4)
            c.rect(18, static_cast<float>(y), 46, static_cast<float>(y) + 1, shade(base, 0.75f));
        c.rect(18, 54, 46, 58, trim);
        break;
    case Material::Splint:
        // Bands start at y 20, 27, 34, 41 and 48; the last ends at 50, inside the hem of 52.
        for (int y = 20; y < 52; y += 7)
            c.rect(18, static_cast<float>(y), 46, static_cast<float>(y) + 2, shade(base, 0.6f));
        c.rect(28, 14, 36, 22, trim);
        break;
    default:
        c.ellipse({12, 16}, {9, 7}, base);
        c.ellipse({52, 16}, {9, 7}, base);
        c.rect(28, 18, 36, 40, trim);
        break;
    }
}

// Legs, hands, feet and wrists take no material: the outline is the same for each armour type and
// only the base colour differs.
void draw_legs(Canvas& c, Rgba8 base, Rgba8 trim) {
    c.rect(16, 6, 48, 14, shade(base, 0.6f));
    c.polygon({{16, 14}, {31, 14}, {30, 58}, {18, 58}}, base);
    c.polygon({{33, 14}, {48, 14}, {46, 58}, {34, 58}}, base);
    c.rect(17, 52, 30, 57, trim);
    c.rect(34, 52, 46, 57, trim);
    c.rect(29, 7, 35, 13, trim);
}

void draw_hands(Canvas& c, Rgba8 base, Rgba8 trim) {
    c.rect(18, 22, 44, 50, base);
    // Fingers are 5.5 wide on a step of 6.5, which leaves a gap of 1 pixel, and they reach y 24 to
    // overlap the palm that starts at 22.
    for (int f = 0; f < 4; ++f)
        c.rect(18.0f + 6.5f * f, 8, 23.5f + 6.5f * f, 24, base);
    c.polygon({{44, 30}, {56, 22}, {59, 27}, {46, 40}}, base);
    c.rect(16, 48, 46, 58, trim);
}

void draw_feet(Canvas& c, Rgba8 base, Rgba8 trim) {
    c.polygon({{20, 6}, {38, 6}, {38, 38}, {56, 44}, {56, 56}, {14, 56}, {16, 36}}, base);
    c.rect(14, 52, 56, 58, shade(base, 0.5f));
    c.rect(19, 8, 39, 13, trim);
}

void draw_wrists(Canvas& c, Rgba8 base, Rgba8 trim) {
    c.polygon({{14, 12}, {50, 12}, {46, 54}, {18, 54}}, base);
    c.rect(14, 18, 50, 22, trim);
    c.rect(16, 44, 48, 48, trim);
}

// The cloth colour is fixed, so the level shows only in the clasp and the gem.
void draw_cloak(Canvas& c, Rgba8 trim) {
    const Rgba8 cloth = c8(0x7a2a3a);
    c.polygon({{22, 6}, {42, 6}, {56, 60}, {8, 60}}, cloth);
    c.polygon({{32, 12}, {36, 60}, {28, 60}}, shade(cloth, 0.75f));
    c.circle({32, 10}, 5, trim);
}

void draw_shield(Canvas& c, Rgba8 trim) {
    // The larger disc stays visible as a rim 4 pixels wide around the wooden one.
    c.circle({32, 32}, 28, trim);
    c.circle({32, 32}, 24, c8(0x8a5a32));
    c.rect(8, 29, 56, 35, trim);
    c.circle({32, 32}, 7, kSteel);
}

// Long diagonal weapons run from the bottom-left (grip) to the top-right (tip).
void draw_sword(Canvas& c, Rgba8 trim, float length) {
    const V grip{14, 50};
    // A unit vector up and to the right, so the multiples below are pixel distances along the
    // blade. With length 48, a level 20 sword, the tip lands near (47.9, 16.1).
    const V dir = glm::normalize(V{1, -1});
    const V tip = grip + dir * length;
    c.line(grip + dir * 6.0f, tip - dir * 4.0f, 7, kSteel);
    // The offset (3, 3) is at right angles to dir and gives the point its width; the guard below
    // uses (8, 8) in the same way.
    c.polygon({tip - dir * 6.0f + V{3, 3}, tip, tip - dir * 6.0f - V{3, 3}}, kSteel);
    c.line(grip + dir * 6.0f, tip - dir * 6.0f, 1.5f, shade(kSteel, 0.75f));
    c.line(grip - dir * 4.0f, grip + dir * 4.0f, 4, c8(0x4a2e1c));
    c.line(grip + dir * 5.0f + V{-8, -8}, grip + dir * 5.0f + V{8, 8}, 4, trim);
    c.circle(grip - dir * 6.0f, 3.5f, trim);
}

void draw_staff(Canvas& c, Rgba8 trim) {
    c.line({10, 58}, {48, 14}, 4, kWood);
    c.circle({51, 11}, 7, trim);
    c.circle({49, 9}, 2.5f, c8(0xffffff));
}

void draw_tool(Canvas& c, bool pick) {
    c.line({12, 56}, {44, 16}, 5, kWood);
    if (pick) {
        c.polygon({{22, 10}, {44, 12}, {58, 30}, {46, 22}, {40, 18}, {26, 16}}, kSteel);
        c.polygon({{22, 10}, {14, 14}, {26, 16}}, kSteel);
    } else {
        c.polygon({{38, 10}, {58, 6}, {60, 30}, {48, 28}, {42, 22}}, kSteel);
        c.line({58, 7}, {60, 29}, 2, c8(0xeef0f4));
    }
}

// Each disc covers the middle of the one before, leaving an outer ring of 5 pixels and an inner
// ring of 3 in the rim colour.
void draw_coin(Canvas& c, std::uint32_t face, std::uint32_t rim) {
    c.circle({32, 32}, 26, c8(rim));
    c.circle({32, 32}, 21, c8(face));
    c.circle({32, 32}, 14, c8(rim));
    c.circle({32, 32}, 11, c8(face));
    c.circle({27, 26}, 4, mix(c8(face), c8(0xffffff), 0.6f));
}

// Background for the deeds; the caller paints the building over it afterwards.
void draw_scroll(Canvas& c) {
    c.rect(12, 10, 52, 54, c8(0xe8d8a8));
    c.rect(8, 6, 56, 12, c8(0xc8b080));
    c.rect(8, 52, 56, 58, c8(0xc8b080));
    c.circle({46, 48}, 5, c8(0xb02020));
}

} // namespace

std::vector<std::uint8_t> item_icon(std::string_view icon) {
    Canvas c(kIcon, kIcon);
    const std::vector<std::string> t = split(icon);
    // The index is cast to Material below, so this order must match the values of the enum.
    static constexpr std::array<std::string_view, 6> kMaterials = {"cloth", "leather", "studded",
                                                                   "chain", "splint",  "plate"};
    bool drawn = false;
    if (t.size() == 3) {
        for (std::size_t m = 0; m < kMaterials.size(); ++m) {
            const int level = parse_level(t[2]);
            if (t[0] != kMaterials[m] || level == 0)
                continue;
            const auto material = static_cast<Material>(m);
            const Rgba8 base = c8(material_hex(material));
            const Rgba8 trim = c8(tier_hex(level));
            // Assumed true and taken back by the last else, which paints nothing, so the canvas is
            // still blank when the fixed names are tried.
            drawn = true;
            if (t[1] == "head")
                draw_head(c, material, base, trim);
            else if (t[1] == "chest")
                draw_chest(c, material, base, trim);
            else if (t[1] == "legs")
                draw_legs(c, base, trim);
            else if (t[1] == "hands")
                draw_hands(c, base, trim);
            else if (t[1] == "feet")
                draw_feet(c, base, trim);
            else if (t[1] == "wrists")
                draw_wrists(c, base, trim);
            else
                drawn = false;
            if (drawn) {
                // The outline pass runs before the gem is painted, so the gem gets no outline of
                // its own.
                c.outline(kOutline);
                tier_mark(c, level);
            }
        }
    } else if (t.size() == 2 && parse_level(t[1]) > 0 && t[1].size() == 2) {
        // The level has exactly two digits here: sword_04 gets this far, while sword_4 and
        // sword_100 do not and end with no icon.
        const int level = parse_level(t[1]);
        const Rgba8 trim = c8(tier_hex(level));
        drawn = true;
        if (t[0] == "cloak")
            draw_cloak(c, trim);
        else if (t[0] == "shield")
            draw_shield(c, trim);
        else if (t[0] == "sword")
            draw_sword(c, trim, 40.0f + level * 0.4f);
        else if (t[0] == "dagger")
            draw_sword(c, trim, 24.0f + level * 0.2f);
        else if (t[0] == "staff")
            draw_staff(c, trim);
        else if (t[0] == "pickaxe" || t[0] == "axe")
            draw_tool(c, t[0] == "pickaxe");
        else if (t[0] == "Stone") {
            c.polygon({{10, 44}, {16, 22}, {30, 12}, {48, 16}, {56, 36}, {50, 52}, {22, 54}}, c8(0x8a8680));
            c.polygon({{30, 12}, {48, 16}, {40, 28}, {24, 26}}, c8(0xaaa69e));
        } else if (t[0] == "Log") {
            c.polygon({{8, 36}, {40, 12}, {54, 28}, {22, 52}}, kWood);
            c.ellipse({47, 20}, {8, 10}, c8(0xd8b080));
            c.ellipse({47, 20}, {4, 5}, c8(0xa87a4a));
        } else
            drawn = false;
        if (drawn) {
            c.outline(kOutline);
            // Names ending in 01, such as Stone_01 or Log_01, carry no gem.
            if (t[1] != "01")
                tier_mark(c, level);
        }
    }
    if (!drawn) {
        // Same pattern as above: the final else takes this back for an unknown name. The
        // comparison is on the whole name and is case-sensitive.
        drawn = true;
        if (icon == "Bread") {
            c.ellipse({32, 36}, {26, 16}, c8(0xc88a40));
            c.ellipse({32, 32}, {22, 12}, c8(0xe0a858));
            for (int i = 0; i < 3; ++i)
                c.line({18.0f + 12 * i, 26}, {24.0f + 12 * i, 36}, 2, c8(0xa86a2a));
        } else if (icon == "Cheese") {
            c.polygon({{8, 48}, {56, 48}, {56, 24}, {8, 40}}, c8(0xf0c840));
            c.polygon({{8, 40}, {56, 24}, {48, 20}}, c8(0xf8e080));
            c.circle({24, 44}, 3, c8(0xc8a020));
            c.circle({44, 38}, 4, c8(0xc8a020));
        } else if (icon == "GoldCoin") {
            draw_coin(c, 0xf0c030, 0xb08010);
        } else if (icon == "SilverCoin") {
            draw_coin(c, 0xd8dce4, 0x8a9098);
        } else if (icon == "CopperCoin") {
            draw_coin(c, 0xd08048, 0x8a4a22);
        } else if (icon == "HouseDeed") {
            draw_scroll(c);
            c.polygon({{20, 30}, {32, 18}, {44, 30}}, c8(0xa4442a));
            c.rect(22, 30, 42, 44, c8(0x8a6a4a));
        } else if (icon == "ChapelDeed") {
            draw_scroll(c);
            c.rect(26, 22, 38, 46, c8(0x7a7a8a));
            c.polygon({{24, 22}, {32, 12}, {40, 22}}, c8(0x4a5a78));
            c.rect(31, 26, 33, 34, c8(0xd4af37));
            c.rect(28, 28, 36, 30, c8(0xd4af37));
        } else if (icon == "TavernDeed") {
            draw_scroll(c);
            c.polygon({{16, 30}, {22, 22}, {42, 22}, {48, 30}}, c8(0xb8923a));
            c.rect(18, 30, 46, 44, c8(0x8a6a4a));
            c.rect(36, 34, 42, 44, c8(0xe0b030));
        } else if (icon == "Fist01") {
            c.rect(18, 20, 46, 46, c8(0xe0b090));
            for (int f = 0; f < 4; ++f)
                c.ellipse({22.0f + 7 * f, 20}, {4, 6}, c8(0xf0c0a0));
            c.rect(20, 44, 44, 58, c8(0xc89878));
            c.polygon({{18, 30}, {10, 26}, {12, 36}, {18, 38}}, c8(0xe0b090));
        } else if (icon == "Campfire") {
            c.line({12, 54}, {52, 44}, 6, kWood);
            c.line({12, 44}, {52, 54}, 6, shade(kWood, 0.8f));
            c.polygon({{20, 46}, {24, 24}, {30, 32}, {34, 8}, {40, 28}, {44, 22}, {46, 46}}, c8(0xf07020));
            c.polygon({{26, 46}, {30, 32}, {34, 22}, {38, 34}, {40, 46}}, c8(0xffd040));
        } else {
            drawn = false;
        }
        if (drawn)
            c.outline(kOutline);
    }
    // An empty result stands for "no such icon", so a blank picture is not encoded.
    if (!drawn)
        return {};
    return c.png();
}

// Follows the same rule as item_icon, an empty vector for an unknown name, but matches whole names
// only and adds no gem.
std::vector<std::uint8_t> gui_icon(std::string_view name) {
    Canvas c(kIcon, kIcon);
    if (name == "BackPack") {
        c.rect(14, 18, 50, 58, c8(0x9a6a3a));
        c.ellipse({32, 18}, {18, 8}, c8(0x9a6a3a));
        c.rect(16, 30, 48, 44, c8(0x7a4e2a));
        c.rect(29, 36, 35, 42, c8(0xd4af37));
        c.line({24, 10}, {40, 10}, 4, c8(0x5a3a1e));
    } else if (name == "Chest") {
        c.rect(8, 28, 56, 56, c8(0x8a5a2e));
        c.polygon({{8, 28}, {12, 14}, {52, 14}, {56, 28}}, c8(0xa46a36));
        c.rect(8, 26, 56, 31, c8(0xb8bcc4));
        c.rect(14, 14, 18, 56, c8(0xb8bcc4));
        c.rect(46, 14, 50, 56, c8(0xb8bcc4));
        c.rect(28, 28, 36, 38, c8(0xd4af37));
    } else {
        return {};
    }
    c.outline(kOutline);
    return c.png();
}

} // namespace velmora::assetgen
