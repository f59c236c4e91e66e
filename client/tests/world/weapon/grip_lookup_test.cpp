// Grip records, the grip tables and the two rules that find the grip in force.
#include "rules/item_def.hpp"
#include "rules/item_rules.hpp"
#include "world/weapon/grip.hpp"
#include "world/weapon/grip_tables.hpp"
#include "world/weapon/worn_mounts.hpp"

#include <glm/gtc/quaternion.hpp>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace velmora::client {
namespace {

void expect_near(const glm::vec3& got, const glm::vec3& want) {
    EXPECT_NEAR(got.x, want.x, 1e-5f);
    EXPECT_NEAR(got.y, want.y, 1e-5f);
    EXPECT_NEAR(got.z, want.z, 1e-5f);
}

// Compares the angles as plain numbers, so two grips that turn a model alike but differ by a full
// turn count as different.
void expect_grip(const Grip& got, const Grip& want) {
    SCOPED_TRACE("t");
    expect_near(got.t, want.t);
    // Traces last until the function returns, so a mismatch in r or s is reported under both "t"
    // and "r".
    SCOPED_TRACE("r");
    expect_near(got.r, want.r);
    EXPECT_NEAR(got.s, want.s, 1e-5f);
}

TEST(GripTransform, RotatesAboutXThenTheNewYThenTheNewZ) {
    // Three non-zero angles, because a zero one would drop out of the product and hide a mistake
    // in its place in the order.
    const Grip grip{{0.3f, -0.2f, 0.7f}, {0.4f, 1.1f, -0.6f}, 1.5f};
    const Transform t = grip_transform(grip);
    expect_near(t.translation, grip.t);
    expect_near(t.scale, glm::vec3(1.5f));
    // Intrinsic X-Y-Z: the local X axis ends up rotated by Z first, then Y, then X.
    const glm::mat3 m = glm::mat3_cast(t.rotation);
    // Built from separate axis rotations as a check on grip_transform. With column vectors the
    // rightmost factor acts first, so Z turns before Y and X.
    const glm::mat3 want = glm::mat3(glm::rotate(glm::mat4(1.0f), 0.4f, {1, 0, 0}) *
                                     glm::rotate(glm::mat4(1.0f), 1.1f, {0, 1, 0}) *
                                     glm::rotate(glm::mat4(1.0f), -0.6f, {0, 0, 1}));
    // m[c] is a whole column in glm, the direction in which local axis c ends up.
    for (int c = 0; c < 3; ++c) {
        expect_near(m[c], want[c]);
    }
    // The other order gives a different rotation, so the test tells them apart.
    const glm::mat3 zyx = glm::mat3(glm::rotate(glm::mat4(1.0f), -0.6f, {0, 0, 1}) *
                                    glm::rotate(glm::mat4(1.0f), 1.1f, {0, 1, 0}) *
                                    glm::rotate(glm::mat4(1.0f), 0.4f, {1, 0, 0}));
    float apart = 0.0f;
    for (int c = 0; c < 3; ++c) {
        apart += glm::length(m[c] - zyx[c]);
    }
    // 0.1 is far above the 1e-5 tolerance of expect_near, so a match with one order rules out the
    // other.
    EXPECT_GT(apart, 0.1f);
}

TEST(GripTables, HoldTheBuiltInDefaults) {
    expect_grip(WeaponGrip{}.grip, {{0.01f, -0.01f, 0.51f}, {1.4f, 1.55f, 0.15f}, 1.25f});
    expect_grip(ShieldGrip{}.grip, {{-0.1f, 0.0f, -0.02f}, {1.7f, -1.6f, 3.2f}, 0.9f});
    expect_grip(DaggerGrip{}.grip, {{-0.01f, -0.06f, -0.01f}, {1.4f, -1.55f, 0.45f}, 0.9f});

    const HeldGrips held = default_held_grips();
    // An added default entry could win a lookup that other tests expect to reach the fallback, so
    // the count is pinned as well as the values.
    EXPECT_EQ(held.grips.size(), 3u);
    expect_grip(held.grips.at("Axe_01@hand_r"), {{-0.07f, 0.08f, 0.43f}, {1.4f, 0.0f, 0.15f}, 1.25f});
    expect_grip(held.grips.at("Pickaxe_01@hand_r"), {{0.07f, 0.06f, 0.37f}, {1.4f, 3.15f, 0.15f}, 1.25f});
    // "Staff" is a grip class here, not an item, so this entry serves items such as Staff_08 in
    // the right hand.
    expect_grip(held.grips.at("Staff@hand_r"), {{0.02f, -0.02f, 0.2f}, {0.35f, -0.5f, -0.3f}, 1.0f});

    const WornGrips worn = default_worn_grips();
    EXPECT_EQ(worn.grips.size(), 3u);
    expect_grip(worn.grips.at("Plate_Head_04"), {{0.0f, 0.12f, -0.01f}, {}, 1.0f});
    expect_grip(worn.grips.at("Plate_Chest_04"), {{-0.01f, 0.23f, 0.0f}, {}, 1.05f});
    expect_grip(worn.grips.at("Plate_Feet_04"), {{0.14f, -0.76f, 0.03f}, {}, 1.15f});
}

TEST(WornMounts, UseTheSharedSlotNumbersAndPutEachSlotsPrimaryFirst) {
    for (const WornSlot& slot : WORN_SLOTS) {
        SCOPED_TRACE(std::string(slot.name));
        EXPECT_EQ(rules::slot_index(slot.name), slot.slot);
        // A slot's mounts are one run in WORN_MOUNTS: the legs take 3, 4 and 5, with 3 as the
        // primary.
        for (std::uint8_t m = slot.first_mount; m < slot.first_mount + slot.mount_count; ++m) {
            EXPECT_EQ(WORN_MOUNTS[m].slot, slot.slot);
            // Addresses are compared because two mounts may hold equal values; the primary must be
            // the table's own element.
            EXPECT_EQ(&primary_mount(WORN_MOUNTS[m]), &WORN_MOUNTS[slot.first_mount]);
        }
        ASSERT_TRUE(default_worn_grip(slot.slot));
        EXPECT_EQ(*default_worn_grip(slot.slot), WORN_MOUNTS[slot.first_mount].grip);
    }
    // Slots without mounts have no primary and no default worn grip.
    for (const char* name : {"MainHand", "OffHand", "Neck", "Finger1", "Finger2"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(default_worn_grip(rules::slot_index(name)));
        EXPECT_FALSE(worn_slot(rules::slot_index(name)));
    }
    // A mount outside the table, for a slot with no mounts, is its own primary. primary_mount
    // returns a reference to its argument here, so the argument has to outlive the result.
    const WornMount lone{"finger", {{0.5f, 0.0f, 0.0f}}, rules::slot_index("Finger1"), MountSide::Whole};
    EXPECT_EQ(&primary_mount(lone), &lone);
    expect_grip(*default_worn_grip(FEET_SLOT), {{0.12f, -0.74f, 0.0f}, {}, 1.0f});
}

TEST(ItemGripLookup, FindsTheFirstOfItemAndBoneBareItemGripClassAndFallback) {
    // Unlike the other grips in t, r and s, so a wrong pick shows in whichever part is compared.
    const Grip fallback{{9.0f, 9.0f, 9.0f}, {0.9f, 0.9f, 0.9f}, 0.5f};
    const Grip sword_r{{1.0f, 0.0f, 0.0f}, {}, 1.1f};
    const Grip sword_bare{{2.0f, 0.0f, 0.0f}, {}, 1.2f};
    const Grip dagger_class_l{{3.0f, 0.0f, 0.0f}, {}, 1.3f};
    HeldGrips held = default_held_grips();
    held.grips.emplace("Sword_04@hand_r", sword_r);
    held.grips.emplace("Sword_04", sword_bare);
    held.grips.emplace("Dagger@hand_l", dagger_class_l);
    // Copied by value: the map it comes from is a temporary that dies at the end of this line.
    const Grip staff_class = default_held_grips().grips.at("Staff@hand_r");

    struct Case {
        const char* item;
        const char* bone;
        Grip want;
    };
    // Dagger_12 on hand_l finds neither "Dagger_12@hand_l" nor "Dagger_12", so its class leads to
    // "Dagger@hand_l"; on hand_r that last key is missing as well and the fallback is left.
    const Case cases[] = {
        {"Sword_04", "hand_r", sword_r},         // item and bone first
        {"Sword_04", "hand_l", sword_bare},      // then the bare item
        {"Staff_08", "hand_r", staff_class},     // then the item's grip class on the bone
        {"Staff_08", "hand_l", fallback},        // no class entry on this bone
        {"Dagger_12", "hand_l", dagger_class_l}, // a class entry of another class
        {"Dagger_12", "hand_r", fallback},       //
        {"Axe_01", "hand_r", held.grips.at("Axe_01@hand_r")},
        {"Axe_01", "hand_l", fallback},      // no grip class at all
        {"Not_An_Item", "hand_r", fallback}, // unknown to the item table
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " on " + c.bone);
        expect_grip(item_grip_lookup(held, c.item, c.bone, fallback), c.want);
    }
    // An unknown item also ends at the fallback, so without these checks the fallback rows for the
    // staff and the dagger could pass for the wrong reason.
    ASSERT_NE(rules::item_def("Staff_08"), nullptr);
    ASSERT_NE(rules::item_def("Dagger_12"), nullptr);
    // An empty map gives the fallback even for an item with a class.
    expect_grip(item_grip_lookup(HeldGrips{}, "Staff_08", "hand_r", fallback), fallback);
}

TEST(ItemGripLookup, ReadsTheMapAfreshAtEveryCall) {
    HeldGrips held = default_held_grips();
    const Grip fallback{};
    const Grip edited{{0.5f, 0.25f, 0.125f}, {0.1f, 0.2f, 0.3f}, 2.0f};
    expect_grip(item_grip_lookup(held, "Axe_01", "hand_r", fallback), held.grips.at("Axe_01@hand_r"));
    // operator[] overwrites the default entry; emplace would leave it as it is.
    held.grips["Axe_01@hand_r"] = edited;
    expect_grip(item_grip_lookup(held, "Axe_01", "hand_r", fallback), edited);
}

TEST(WornPieceGrip, DerivesEachMountOfTheSlotFromABareItemGrip) {
    // Starts without the tuned plate grips, which the Plate_Head_04 row below relies on.
    WornGrips worn;
    // A legs grip 0.04 further out, 0.02 lower and 0.03 forward than the primary mount (3),
    // turned a little and 1.2 times the size.
    const Grip legs{{0.18f, -0.44f, 0.03f}, {0.1f, 0.0f, 0.2f}, 1.2f};
    worn.grips.emplace("Leather_Legs_04", legs);
    worn.grips.emplace("Plate_Feet_04", default_worn_grips().grips.at("Plate_Feet_04"));
    // An exact grip for one bone is used as stored, even on a right mount.
    const Grip exact_right{{-0.5f, 0.5f, 0.5f}, {0.3f, 0.0f, 0.0f}, 0.7f};
    worn.grips.emplace("Leather_Hands_04@hand_r", exact_right);
    const Grip hands_bare{{0.13f, 0.01f, 0.0f}, {}, 1.1f};
    worn.grips.emplace("Leather_Hands_04", hands_bare);
    // A vanishing grip: every derived scale is 0.
    worn.grips.emplace("Cloth_Wrists_04", Grip{{0.08f, 0.15f, 0.0f}, {}, 0.0f});

    struct Case {
        const char* item;
        std::size_t mount;
        Grip want;
    };
    // For mount 4 the bare legs grip has its x turned from 0.18 to -0.18, while y, z, the angles
    // and the scale stay as stored. Mount 5 belongs to neither side and ignores the bare grip. On
    // the hands, mount 8 takes the bare grip, but mount 9 has an exact entry that wins over the
    // mirrored one.
    const Case cases[] = {
        {"Leather_Legs_04", 3, legs},                                                // the primary
        {"Leather_Legs_04", 4, {{-0.18f, -0.44f, 0.03f}, {0.1f, 0.0f, 0.2f}, 1.2f}}, // mirrored in x
        {"Leather_Legs_04", 5, WORN_MOUNTS[5].grip},                                 // the hips keep theirs
        {"Plate_Feet_04", 6, {{0.14f, -0.76f, 0.03f}, {}, 1.15f}},
        {"Plate_Feet_04", 7, {{-0.14f, -0.76f, 0.03f}, {}, 1.15f}},
        {"Leather_Hands_04", 8, hands_bare},
        {"Leather_Hands_04", 9, exact_right},
        {"Cloth_Wrists_04", 10, {{0.08f, 0.15f, 0.0f}, {}, 0.0f}},
        {"Cloth_Wrists_04", 11, {{-0.08f, 0.15f, 0.0f}, {}, 0.0f}},
        {"Plate_Head_04", 0, WORN_MOUNTS[0].grip}, // no entry in this map
        {"Leather_Legs_08", 4, WORN_MOUNTS[4].grip},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " on mount " + std::to_string(c.mount));
        expect_grip(worn_piece_grip(worn, c.item, WORN_MOUNTS[c.mount]), c.want);
    }
}

TEST(WornPieceGrip, DefaultsPlaceTheThreeTunedPlatePiecesAndLeaveTheRestOnTheirMounts) {
    const WornGrips worn = default_worn_grips();
    expect_grip(worn_piece_grip(worn, "Plate_Head_04", WORN_MOUNTS[0]), {{0.0f, 0.12f, -0.01f}, {}, 1.0f});
    expect_grip(worn_piece_grip(worn, "Plate_Chest_04", WORN_MOUNTS[1]), {{-0.01f, 0.23f, 0.0f}, {}, 1.05f});
    // Cloth_Legs_04 has no entry in the defaults, so it can be tried on mounts of other slots too:
    // the result is the mount's own grip each time.
    for (std::size_t m = 0; m < WORN_MOUNT_COUNT; ++m) {
        SCOPED_TRACE(m);
        expect_grip(worn_piece_grip(worn, "Cloth_Legs_04", WORN_MOUNTS[m]), WORN_MOUNTS[m].grip);
    }
}

TEST(MountSide, HasItsTextForms) {
    EXPECT_EQ(side_text(MountSide::Whole), "Whole");
    EXPECT_EQ(side_text(MountSide::Left), "Left");
    EXPECT_EQ(side_text(MountSide::Right), "Right");
    EXPECT_EQ(side_text(MountSide::Unmarked), "Unmarked");
}

TEST(GripClassText, NamesTheItemsGripClass) {
    EXPECT_EQ(grip_class_text("Sword_04"), "Sword");
    EXPECT_EQ(grip_class_text("Dagger_04"), "Dagger");
    EXPECT_EQ(grip_class_text("Shield_04"), "Shield");
    EXPECT_EQ(grip_class_text("Staff_04"), "Staff");
    // An item without a class gives empty text, and so does "Shield", which is a class but not an
    // item.
    EXPECT_EQ(grip_class_text("Axe_01"), "");
    EXPECT_EQ(grip_class_text("Shield"), "");
}

} // namespace
} // namespace velmora::client
