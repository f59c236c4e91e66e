/*
 * Pins the byte format of client messages in both directions against one table of literal
 * payloads. Each message is written and compared with its bytes, then the same bytes are read back
 * and compared with the message. Further tests cover the enumeration writers, the length prefix of
 * frames and the splitting of a received buffer. A change to the variant order or to the number
 * encoding breaks the table.
 */
#include "bytes.hpp"

#include "proto/client_reader.hpp"
#include "proto/client_writer.hpp"
#include "proto/frame.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace velmora::proto {
namespace {

using test::hex;
using test::to_hex;
using CM = ClientMessage;

// The payload is hexadecimal text without the frame's length prefix.
struct ClientCase {
    ClientMessage message;
    const char* payload;
};

// One case per variant, in index order.
const std::vector<ClientCase>& client_cases() {
    // The first byte is the variant index. Strings carry their length first, and floats are
    // little-endian. Integers up to 250 take one byte, while larger ones follow a marker FB, FC or
    // FD in 2, 4 or 8 little-endian bytes. Signed values are zigzag-coded first, so -1 becomes 1,
    // 1 becomes 2 and 160 becomes 320, written FB 40 01. The pair 125 and 126 sits on the border:
    // 250 still fits in one byte and 252 does not.
    static const std::vector<ClientCase> cases = {
        {CM::Login{"al", "pw"}, "00 02 61 6C 02 70 77"},
        {CM::CreateAccount{"al", "pw"}, "01 02 61 6C 02 70 77"},
        {CM::ChangePassword{"a", "b"}, "02 01 61 01 62"},
        {CM::ListAccounts{}, "03"},
        {CM::AdminCreateAccount{"a", "b"}, "04 01 61 01 62"},
        {CM::SetAdmin{"a", true}, "05 01 61 01"},
        {CM::ListCharacters{}, "06"},
        {CM::CreateCharacter{"Bo", "Rogue"}, "07 02 42 6F 05 52 6F 67 75 65"},
        {CM::SelectCharacter{"Bo"}, "08 02 42 6F"},
        {CM::LeaveWorld{}, "09"},
        {CM::DeleteCharacter{"Bo"}, "0A 02 42 6F"},
        {CM::Move{{1.0f, 0.0f}}, "0B 00 00 80 3F 00 00 00 00"},
        {CM::SendChat{"hi"}, "0C 02 68 69"},
        {CM::SetTarget{TargetType::Mob, "17", true}, "0D 01 02 31 37 01"},
        {CM::AttackTarget{}, "0E"},
        {CM::BuyItem{"v", "Bread", 1}, "0F 01 76 05 42 72 65 61 64 02"},
        {CM::SellItem{"v", 300}, "10 01 76 FB 2C 01"},
        {CM::BuybackItem{"v", 2}, "11 01 76 02"},
        {CM::MoveItem{3, 7, 1}, "12 03 07 02"},
        {CM::UseItem{0}, "13 00"},
        {CM::AdminGrantCoins{10'000}, "14 FB 20 4E"},
        {CM::EquipItem{0, ""}, "15 00 00"},
        {CM::UnequipItem{"Head"}, "16 04 48 65 61 64"},
        {CM::SwapEquipment{"Finger1", "Finger2"}, "17 07 46 69 6E 67 65 72 31 07 46 69 6E 67 65 72 32"},
        {CM::PlaceHouse{160, 498, HouseKind::Chapel, Facing::Rotated}, "18 FB 40 01 FB E4 03 01 01"},
        {CM::DemolishHouse{-1, 2}, "19 01 04"},
        {CM::ChestPutItem{5, -3}, "1A 05 05"},
        {CM::ChestTakeItem{0, 10}, "1B 00 14"},
        {CM::ChestPutCoins{-1}, "1C 01"},
        {CM::ChestTakeCoins{std::numeric_limits<std::int64_t>::max()}, "1D FD FE FF FF FF FF FF FF FF"},
        {CM::OpenVendor{"smith"}, "1E 05 73 6D 69 74 68"},
        {CM::OpenCorpse{65'536}, "1F FC 00 00 01 00"},
        {CM::LootCorpseItem{7, 4'294'967'296ull}, "20 07 FD 00 00 00 00 01 00 00 00"},
        {CM::OpenHouseChest{125, 126}, "21 FA FB FC 00"},
        {CM::HouseChestPutItem{0, 0, 1, 1}, "22 00 00 01 02"},
        {CM::HouseChestTakeItem{1, 1, 0, 2}, "23 02 02 00 04"},
        {CM::HouseChestPutCoins{3, 4, 100}, "24 06 08 C8"},
        {CM::HouseChestTakeCoins{0, 0, std::numeric_limits<std::int64_t>::min()},
         "25 00 00 FD FF FF FF FF FF FF FF FF"},
        {CM::Logout{}, "26"},
    };
    return cases;
}

TEST(ClientMessages, EveryVariantWritesItsLiteralPayload) {
    // A variant added without a row here fails at once.
    ASSERT_EQ(client_cases().size(), kClientMessageCount);
    for (std::size_t i = 0; i < client_cases().size(); ++i) {
        const auto& c = client_cases()[i];
        SCOPED_TRACE(c.payload);
        // Ties the row's position to the variant index, so rows must stay in declaration order.
        EXPECT_EQ(c.message.index(), i);
        std::vector<std::uint8_t> out;
        write_client_message(c.message, out);
        // Both sides pass through the same formatter, so a mismatch prints as readable
        // hexadecimal.
        EXPECT_EQ(to_hex(out), to_hex(hex(c.payload)));
    }
}

TEST(ClientMessages, TestServerReadsEveryLiteralPayloadBack) {
    for (const auto& c : client_cases()) {
        SCOPED_TRACE(c.payload);
        const auto bytes = hex(c.payload);
        const auto decoded = read_client_message(bytes);
        ASSERT_TRUE(decoded.has_value()) << decoded.error().text();
        EXPECT_EQ(*decoded, c.message);
    }
    // 0x27 is 39, one past the last index 38 used by the logout message.
    const auto out_of_range = read_client_message(hex("27"));
    ASSERT_FALSE(out_of_range.has_value());
    EXPECT_EQ(out_of_range.error().text(),
              "OtherString(\"invalid value: integer `39`, expected variant index 0 <= i < 39\")");
}

TEST(ClientMessages, EnumerationWritersUseTheIndex) {
    // The writers append, so the three one-byte results line up in call order.
    std::vector<std::uint8_t> out;
    write_target_type(TargetType::Corpse, out);
    write_house_kind(HouseKind::Tavern, out);
    write_facing(Facing::Rotated, out);
    EXPECT_EQ(to_hex(out), "05 02 01");
}

TEST(ClientMessages, FramesCarryABigEndianLength) {
    // The length counts the payload alone, not its own four bytes.
    EXPECT_EQ(to_hex(encode_frame(CM::Logout{})), "00 00 00 01 26");
    EXPECT_EQ(to_hex(encode_frame(CM::SetTarget{TargetType::Mob, "17", true})),
              "00 00 00 06 0D 01 02 31 37 01");
    const std::string long_line(300, 'x');
    const auto frame = encode_frame(CM::SendChat{long_line});
    // The payload is 1 index byte, 3 length bytes and 300 characters, so 304 or 0x130.
    EXPECT_EQ(to_hex({frame.begin(), frame.begin() + 8}), "00 00 01 30 0C FB 2C 01");
    EXPECT_EQ(frame.size(), 4u + 304u);
}

TEST(ClientMessages, TestServerSplitsClientFrames) {
    // Two whole frames followed by two bytes of a third one's length prefix.
    std::vector<std::uint8_t> buffer = hex("00 00 00 01 26 00 00 00 02 13 05 00 00");
    const auto messages = split_client_frames(buffer);
    ASSERT_TRUE(messages.has_value()) << messages.error();
    ASSERT_EQ(messages->size(), 2u);
    EXPECT_EQ((*messages)[0], ClientMessage(CM::Logout{}));
    EXPECT_EQ((*messages)[1], ClientMessage(CM::UseItem{5}));
    // Complete frames are removed from the buffer, and the unfinished rest stays for the next
    // bytes to arrive.
    EXPECT_EQ(to_hex(buffer), "00 00");
}

} // namespace
} // namespace velmora::proto
