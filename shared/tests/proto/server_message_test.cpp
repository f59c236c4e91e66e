/*
 * Pins the wire format of server messages by comparing hand-written hex payloads with message
 * values. One shared table drives both directions: read_server_message must turn each payload into
 * its message, and write_server_message must turn the message back into the same bytes. A second
 * table feeds malformed payloads to the reader and compares the whole error text. The remaining
 * tests cover trailing bytes, default values of each alternative, an absent chest and a repeated
 * map key.
 */
#include "bytes.hpp"

#include "proto/server_reader.hpp"
#include "proto/server_writer.hpp"

#include <gtest/gtest.h>

#include <string>

namespace velmora::proto {
namespace {

using test::hex;
using test::to_hex;
using SM = ServerMessage;

// A payload that decodes although it should fail yields "decoded as variant N", so the mismatch
// shows what came out and error() is not called on a successful result.
std::string error_text(const std::vector<std::uint8_t>& payload) {
    const auto result = read_server_message(payload);
    return result.has_value() ? "decoded as variant " + std::to_string(result->index())
                              : result.error().text();
}

// Literal fragments of records used by several cases below.
constexpr const char* kBreadStack = "05 42 72 65 61 64 06 28 04 46 6F 6F 64"; // Bread x3 of 20, "Food"
// Has to stay in step with kBreadStack: the two numbers are zigzagged, so 3 is written as 06 and
// 20 as 28 in hex, and each text has its length in front.
const ItemStack kBread{"Bread", 3, 20, "Food"};

// Each map and list holds a single entry, so the expected bytes do not depend on the order in
// which a map is walked. Several values are chosen to need more than one byte or to be negative.
// House position 160, for example, zigzags to 320, which is 0x140 and is written FB 40 01.
WorldSnapshot one_of_everything() {
    WorldSnapshot w;
    // The 1.0 sits in an optional field, so its eight bytes follow a 01 tag. The level 5 is
    // written plainly as 05, while the 500 after it is zigzagged to 1000 and becomes FB E8 03.
    CharacterSnapshot c{"id", "a", "b", "Warrior", 5,     500, {1.0f, 2.0f}, {}, 0.5f,
                        10,   20,  1.0, true,      false, {}};
    w.characters.insert_or_assign("a:b", c);
    w.mobs.insert_or_assign(7u, MobSnapshot{7, "Goblin", MobKind::Goblin, {}, 0.0f, 5, 5, -1});
    w.npcs.insert_or_assign("smith", NpcSnapshot{"smith", "Hank", 0, {}, 0.0f, true});
    w.chat = {ChatEntry{"al", "hi", 1}};
    w.depleted = {DepletedNode{3, -3, 1.5f}};
    w.houses = {HouseSnapshot{160, 498, HouseKind::Tavern, Facing::Unrotated, "a", "b"}};
    w.chest = ChestSnapshot{{}, Inventory{}, -2};
    w.corpses.insert_or_assign(9u, CorpseSnapshot{9, MobKind::Lich, "Lich", {}, "", {}, 0});
    w.full = true;
    w.houses_rev = 5;
    w.chest_rev = 300;
    return w;
}

// The bytes follow the wire order of the fields, so a changed field in one_of_everything needs the
// same change here. The ending matters too: the error table cuts nine characters off, which are
// the space and "FB 2C 01", the whole of chest_rev. A last field of another width would need
// another cut.
const std::string kEverythingSnapshot =
    std::string("12 ") +
    // characters: "a:b" -> CharacterSnapshot
    "01 03 61 3A 62  02 69 64  01 61  01 62  07 57 61 72 72 69 6F 72  05  FB E8 03 "
    "00 00 80 3F 00 00 00 40  00 00 00 00 00 00 00 00  00 00 00 3F  14  28 "
    "01 00 00 00 00 00 00 F0 3F  01  00  00 "
    // mobs: 7 -> Goblin
    "01 07  07  06 47 6F 62 6C 69 6E  01  00 00 00 00 00 00 00 00  00 00 00 00  0A  0A  01 "
    // npcs: "smith" -> Hank
    "01 05 73 6D 69 74 68  05 73 6D 69 74 68  04 48 61 6E 6B  00  00 00 00 00 00 00 00 00  00 00 00 00  01 "
    // chat, depleted, houses
    "01 02 61 6C 02 68 69 02 "
    "01 06 05 00 00 C0 3F "
    "01 FB 40 01 FB E4 03 02 00 01 61 01 62 "
    // chest: present, empty inventory, -2 coins
    "01  00 00 00 00 00 00 00 00  00 00  03 "
    // corpses: 9 -> Lich
    "01 09  09  0B  04 4C 69 63 68  00 00 00 00 00 00 00 00  00  00  00 "
    // full, houses_rev, chest_rev
    "01 05 FB 2C 01";

// Since a case is used in both directions, its payload must use the shortest form of each number.
// A longer form may still decode, but the writer would not reproduce it.
struct ServerCase {
    const char* name;
    ServerMessage message;
    std::string payload;
};

// At least one message per record kind, checked byte for byte in both directions.
std::vector<ServerCase> server_cases() {
    // The first byte of a payload is the variant index and the fields follow without names or
    // separators. In the Attack case, 14 is the index, 00 the Character type, 03 the length of
    // "a:b", 01 the Mob type, 01 37 the text "7", and 18 the zigzagged 12. Optional values, such
    // as the inventory slots in PlayerData, have a tag in front: 00 for an empty slot, 01 before a
    // stack.
    return {
        {"ConnectOk", SM::ConnectOk{"0.19.0", true}, "00 06 30 2E 31 39 2E 30 01"},
        {"ConnectFail", SM::ConnectFail{"full"}, "01 04 66 75 6C 6C"},
        {"LoginOk with a CharacterSummary",
         SM::LoginOk{{CharacterSummary{"Bo", "Rogue", 5, {{"Head", "Hat"}}}}, true, 3},
         "02 01 02 42 6F 05 52 6F 67 75 65 05 01 04 48 65 61 64 03 48 61 74 01 03"},
        {"CreateAccountOk", SM::CreateAccountOk{{}, false, 4'294'967'295u}, "04 00 00 FC FF FF FF FF"},
        {"AdminStatus", SM::AdminStatus{true}, "06 01"},
        {"PasswordChanged", SM::PasswordChanged{}, "07"},
        {"AdminAccounts with an AdminAccountInfo", SM::AdminAccounts{{AdminAccountInfo{"al", true, 300}}},
         "09 01 02 61 6C 01 FB 2C 01"},
        {"CharacterList", SM::CharacterList{{}, 2, {"Warrior", "Priest"}},
         "0B 00 02 02 07 57 61 72 72 69 6F 72 06 50 72 69 65 73 74"},
        {"CharacterCreated", SM::CharacterCreated{}, "0C"},
        {"CharacterSelected", SM::CharacterSelected{}, "0E"},
        {"CharacterDeleted", SM::CharacterDeleted{}, "10"},
        {"WorldState with every snapshot record", SM::WorldState{one_of_everything()}, kEverythingSnapshot},
        {"Chat", SM::Chat{"al", "hi", -1, true}, "13 02 61 6C 02 68 69 01 01"},
        {"Attack",
         SM::Attack{TargetType::Character, "a:b", TargetType::Mob, "7", 12, "sword", {1.0f, 0.0f}, {}},
         "14 00 03 61 3A 62 01 01 37 18 05 73 77 6F 72 64 00 00 80 3F 00 00 00 00 00 00 00 00 00 00 00 00"},
        {"Heal of no target", SM::Heal{TargetType::None, "", 1, {}}, "15 03 00 02 00 00 00 00 00 00 00 00"},
        {"Xp", SM::Xp{-2, {0.0f, 1.0f}}, "16 03 00 00 00 00 00 00 80 3F"},
        {"PlayerData with Inventory, ItemStack and Stats",
         SM::PlayerData{Inventory{{kBread, std::nullopt, kBread}, 7},
                        {{"Head", "Hat"}},
                        Stats{1, 2, 3, 4, {{1, 6}}, 5, 10.0f},
                        100},
         std::string("17 03 01 ") + kBreadStack + " 00 01 " + kBreadStack +
             " 07 01 04 48 65 61 64 03 48 61 74 02 04 06 08 01 02 0C 0A 00 00 20 41 C8"},
        {"GatherStart", SM::GatherStart{3, 4, 2.0f}, "19 06 08 00 00 00 40"},
        {"GatherEnd without item", SM::GatherEnd{std::nullopt, 3}, "1C 00 06"},
        {"GatherEnd with item", SM::GatherEnd{"Bread", 1}, "1C 01 05 42 72 65 61 64 02"},
        {"VendorStock with StockEntry and BuybackEntry",
         SM::VendorStock{"v", {StockEntry{"Bread", 5, true, {{"Log_01", 2}}}}, {BuybackEntry{"Bread", 1, 3}}},
         "1D 01 76 01 05 42 72 65 61 64 0A 01 01 06 4C 6F 67 5F 30 31 04 01 05 42 72 65 61 64 02 06"},
        {"CorpseLoot", SM::CorpseLoot{42, {kBread}, 0}, std::string("1E 2A 01 ") + kBreadStack + " 00"},
        {"HouseChest", SM::HouseChest{-1, 2, Inventory{}, 0}, "20 01 04 00 00 00"},
        {"HouseChestFail", SM::HouseChestFail{"no"}, "21 02 6E 6F"},
    };
}

TEST(ServerMessages, LiteralPayloadsDecode) {
    for (const auto& c : server_cases()) {
        SCOPED_TRACE(c.name);
        const auto decoded = read_server_message(hex(c.payload));
        // Stops the test before the dereference below, which needs a decoded value.
        ASSERT_TRUE(decoded.has_value()) << decoded.error().text();
        EXPECT_EQ(*decoded, c.message);
    }
}

TEST(ServerMessages, TestWriterProducesTheSameLiteralBytes) {
    for (const auto& c : server_cases()) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> out;
        write_server_message(c.message, out);
        // The literal goes through hex and to_hex as well, so the spaces that group its fields do
        // not affect the comparison.
        EXPECT_EQ(to_hex(out), to_hex(hex(c.payload)));
    }
}

TEST(ServerMessages, TrailingBytesAreIgnored) {
    // The message ends after 01 02 6E 6F, variant 1 with the text "no". The reader takes what the
    // variant's fields need and does not treat the three bytes left over as an error.
    const auto decoded = read_server_message(hex("01 02 6E 6F FF FF 07"));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, ServerMessage(SM::ConnectFail{"no"}));
}

TEST(ServerMessages, EveryVariantIndexDecodesToItsAlternative) {
    // Default values of every alternative survive a trip through the test writer and the reader.
    for (std::uint32_t index = 0; index < kServerMessageCount; ++index) {
        ServerMessage message;
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            ((index == I ? (message.value.template emplace<I>(), true) : false) || ...);
        }
        (std::make_index_sequence<kServerMessageCount>{});
        std::vector<std::uint8_t> out;
        write_server_message(message, out);
        // Indexes up to 250 take the one-byte form, so the first byte can be compared with the
        // index directly.
        EXPECT_EQ(out.front(), index);
        const auto decoded = read_server_message(out);
        ASSERT_TRUE(decoded.has_value()) << index << ": " << decoded.error().text();
        EXPECT_EQ(decoded->index(), index);
        EXPECT_EQ(*decoded, message);
    }
}

// The error is compared as a whole string, so a change in wording, spacing or a reported number
// fails the case.
struct ErrorCase {
    const char* name;
    std::string payload;
    const char* error;
};

TEST(ServerMessages, BadPayloadsFailWithTheirDecodeError) {
    // Each payload is sound up to the field under test, because the reader reports the first error
    // it meets. For "mob kind 12" the bytes are variant 12 hex, no characters, one mob, key 7, id
    // 7, an empty name and then kind 0C, which is 12 and one past the last valid kind. For "reason
    // cut short" the length says 10 and four bytes follow, so 6 are missing. In the 2^64-1 list,
    // 00 00 00 is one complete entry and the error comes from the first byte of the next.
    const std::vector<ErrorCase> cases = {
        {"empty payload", "", "UnexpectedEnd { additional: 1 }"},
        {"admin flag 2", "06 02", "InvalidBooleanValue(2)"},
        {"admin flag missing", "06", "UnexpectedEnd { additional: 1 }"},
        {"index 34", "22",
         "OtherString(\"invalid value: integer `34`, expected variant index 0 <= i < 34\")"},
        {"index 40", "28",
         "OtherString(\"invalid value: integer `40`, expected variant index 0 <= i < 34\")"},
        {"index too wide", "FD 00 00 00 00 00 00 00 00", "InvalidIntegerType { expected: U32, found: U64 }"},
        {"gather item tag 2", "1C 02 06",
         "UnexpectedVariant { type_name: \"Option<T>\", allowed: Range { min: 0, max: 1 }, found: 2 }"},
        {"reason cut short", "01 0A 61 62 63 64", "UnexpectedEnd { additional: 6 }"},
        {"reason not UTF-8", "01 01 FF", "Utf8 { inner: Utf8Error { valid_up_to: 0, error_len: Some(1) } }"},
        {"heal of target type 6", "15 06",
         "OtherString(\"invalid value: integer `6`, expected variant index 0 <= i < 6\")"},
        {"xp amount too wide", "16 FD", "InvalidIntegerType { expected: I32, found: I64 }"},
        {"chat time reserved", "13 00 00 FF", "InvalidIntegerType { expected: I64, found: Reserved }"},
        {"account list count too wide", "09 FE", "InvalidIntegerType { expected: Usize, found: U128 }"},
        {"account list of 2^64-1 with one entry present", "09 FD FF FF FF FF FF FF FF FF 00 00 00",
         "UnexpectedEnd { additional: 1 }"},
        {"snapshot without its last field", kEverythingSnapshot.substr(0, kEverythingSnapshot.size() - 9),
         "UnexpectedEnd { additional: 1 }"},
        {"mob kind 12", "12 00 01 07 07 00 0C",
         "OtherString(\"invalid value: integer `12`, expected variant index 0 <= i < 12\")"},
        {"house kind 3", "12 00 00 00 00 00 01 00 00 03",
         "OtherString(\"invalid value: integer `3`, expected variant index 0 <= i < 3\")"},
        {"facing 2", "12 00 00 00 00 00 01 00 00 00 02",
         "OtherString(\"invalid value: integer `2`, expected variant index 0 <= i < 2\")"},
        {"chest tag 2", "12 00 00 00 00 00 00 02",
         "UnexpectedVariant { type_name: \"Option<T>\", allowed: Range { min: 0, max: 1 }, found: 2 }"},
        {"inventory slot tag 2", "17 01 02",
         "UnexpectedVariant { type_name: \"Option<T>\", allowed: Range { min: 0, max: 1 }, found: 2 }"},
        {"stock entry without buyable and cost items", "1D 01 76 01 05 42 72 65 61 64 0A",
         "UnexpectedEnd { additional: 1 }"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(error_text(hex(c.payload)), c.error) << c.name;
    }
}

TEST(ServerMessages, SnapshotWithoutChestKeepsTheFieldsAfterIt) {
    // Empty maps and lists, chest absent (00), then corpses, full, houses_rev and chest_rev.
    const auto decoded = read_server_message(hex("12 00 00 00 00 00 00 00 00 01 02 03"));
    ASSERT_TRUE(decoded.has_value()) << decoded.error().text();
    const auto& snapshot = std::get<SM::WorldState>(decoded->value).data;
    EXPECT_FALSE(snapshot.chest.has_value());
    EXPECT_TRUE(snapshot.full);
    EXPECT_EQ(snapshot.houses_rev, 2u);
    EXPECT_EQ(snapshot.chest_rev, 3u);
}

TEST(ServerMessages, SnapshotMapRepeatingAKeyKeepsTheLaterEntry) {
    WorldSnapshot first;
    // All maps other than mobs are left empty, which keeps their counts at one byte each and puts
    // the mob count at a fixed offset.
    first.mobs.insert_or_assign(7u, MobSnapshot{7, "Old", MobKind::Orc, {}, 0.0f, 1, 1, 0});
    std::vector<std::uint8_t> payload;
    write_server_message(SM::WorldState{first}, payload);
    // Splice a second entry with the same key 7 into the mob map: count 1 -> 2.
    const auto mob_entry = hex("07 07 03 4E 65 77 03 00 00 00 00 00 00 00 00 00 00 00 00 02 02 00");
    ASSERT_EQ(payload[2], 1); // 12 | characters 00 | mobs count
    payload[2] = 2;
    // The new entry goes in front of the existing one, right after the count. "New" is therefore
    // read first and "Old" second, which is why "Old" has to survive below.
    payload.insert(payload.begin() + 3, mob_entry.begin(), mob_entry.end());
    const auto decoded = read_server_message(payload);
    ASSERT_TRUE(decoded.has_value()) << decoded.error().text();
    const auto& mobs = std::get<SM::WorldState>(decoded->value).data.mobs;
    ASSERT_EQ(mobs.size(), 1u);
    EXPECT_EQ(mobs.find(7u)->second.name, "Old");
}

} // namespace
} // namespace velmora::proto
