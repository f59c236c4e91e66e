// Textures and icons the client loads: present, decodable PNGs of a usable shape.
#include <gtest/gtest.h>

#include <string>

#include "gltf_inspect.hpp"
#include "rules/item_def.hpp"

namespace velmora::assetgen::test {
namespace {

struct Coverage {
    int opaque = 0;
    int clear = 0;
};

Coverage coverage(const Png& png) {
    Coverage c;
    for (std::size_t i = 3; i < png.rgba.size(); i += 4) {
        if (png.rgba[i] == 255)
            ++c.opaque;
        else if (png.rgba[i] == 0)
            ++c.clear;
    }
    return c;
}

// Terrain kinds 1..11 by name, the sea bed's beach texture and the water. Ground textures are
// opaque squares; the texture covers one tile (or three for the bridge planks, seven for water).
TEST(TextureFiles, TerrainAndWaterTexturesAreOpaqueSquares) {
    for (const char* name : {"grass", "path", "desert", "beach", "wood", "deadgrass", "darkmoss", "crag",
                             "ash", "snow", "crypt", "water"}) {
        SCOPED_TRACE(name);
        const auto png = load_png(asset_dir() / "textures" / (std::string(name) + ".png"));
        ASSERT_TRUE(png.has_value());
        EXPECT_EQ(png->width, png->height);
        EXPECT_GE(png->width, 16);
        EXPECT_EQ(png->width & (png->width - 1), 0) << "power of two";
        EXPECT_EQ(coverage(*png).opaque, png->width * png->height);
    }
}

void expect_icon(const std::filesystem::path& path) {
    SCOPED_TRACE(path.string());
    const auto png = load_png(path);
    ASSERT_TRUE(png.has_value());
    EXPECT_EQ(png->width, 64);
    EXPECT_EQ(png->height, 64);
    // A drawn picture on a transparent background.
    const Coverage c = coverage(*png);
    EXPECT_GT(c.opaque, 64 * 64 / 12);
    EXPECT_GT(c.clear, 64 * 64 / 20);
}

TEST(IconFiles, EveryItemIconExists) {
    for (const rules::ItemDef& item : rules::item_table())
        expect_icon(asset_dir() / "textures" / "items" / (item.icon + ".png"));
}

// The bare fist of the action bar, the coin line, the buff row and the HUD's round buttons.
TEST(IconFiles, HudIconsExist) {
    for (const char* icon : {"Fist01", "GoldCoin", "SilverCoin", "CopperCoin", "Bread", "Campfire"})
        expect_icon(asset_dir() / "textures" / "items" / (std::string(icon) + ".png"));
    for (const char* icon : {"BackPack", "Chest"})
        expect_icon(asset_dir() / "textures" / "gui" / (std::string(icon) + ".png"));
}

// Icons of the same piece in different tiers, and of different pieces, are different pictures.
TEST(IconFiles, TiersAndPiecesLookDifferent) {
    auto bytes = [](const char* icon) {
        return load_png(asset_dir() / "textures" / "items" / (std::string(icon) + ".png"))
            .value_or(Png{})
            .rgba;
    };
    EXPECT_NE(bytes("plate_chest_04"), bytes("plate_chest_20"));
    EXPECT_NE(bytes("plate_chest_04"), bytes("cloth_chest_04"));
    EXPECT_NE(bytes("sword_08"), bytes("dagger_08"));
    EXPECT_NE(bytes("GoldCoin"), bytes("SilverCoin"));
}

} // namespace
} // namespace velmora::assetgen::test
