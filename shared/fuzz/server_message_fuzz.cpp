// Decodes arbitrary payloads as server messages. Whatever decodes must survive a second trip through
// the test tools' writer and the reader unchanged in its bytes, and decoding over an earlier message
// must give what a fresh decode gives, error or value.
#include "proto/server_reader.hpp"
#include "proto/server_writer.hpp"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

namespace {

using namespace velmora::proto;

// An earlier message with something in every part of a snapshot, to decode over.
ServerMessage earlier_snapshot() {
    WorldSnapshot w;
    CharacterSnapshot c;
    c.name = "A name longer than the short-text buffer";
    c.equipment = {{"MainHand", "Sword_01"}, {"OffHand", "Shield_of_the_long_name"}};
    w.characters.insert_or_assign("a:b", c);
    w.characters.insert_or_assign("c:d", c);
    // Enough mobs for an index, with the small ids that random bytes name most often.
    for (std::uint32_t id = 0; id < 20; ++id) {
        w.mobs.insert_or_assign(id, MobSnapshot{id, "Goblin", MobKind::Goblin, {}, 0.0f, 5, 5, -1});
    }
    w.chat = {ChatEntry{"al", "a chat line longer than sixteen bytes", 1}, ChatEntry{"b", "", 2}};
    w.chest = ChestSnapshot{{}, Inventory{{ItemStack{"Bread", 1, 20, "Food"}, std::nullopt}, 3}, 4};
    w.corpses.insert_or_assign(9u, CorpseSnapshot{9, MobKind::Lich, "Lich", {}, "", {ItemStack{}}, 0});
    return ServerMessage{ServerMessage::WorldState{std::move(w)}};
}

// Decoding `input` over `reused` gives what the fresh decode gave: the same error, or a value with the
// same bytes (values are compared by their bytes, as NaN positions never compare equal).
void expect_same_as_fresh(std::span<const std::uint8_t> input,
                          const velmora::Result<ServerMessage, DecodeError>& fresh, ServerMessage reused) {
    const auto error = read_server_message_into(input, reused);
    if (!fresh) {
        if (!error || *error != fresh.error()) {
            std::abort();
        }
        return;
    }
    if (error) {
        std::abort();
    }
    std::vector<std::uint8_t> expected;
    std::vector<std::uint8_t> got;
    write_server_message(*fresh, expected);
    write_server_message(reused, got);
    if (expected != got) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    const auto decoded = read_server_message(input);
    expect_same_as_fresh(input, decoded, earlier_snapshot());
    if (decoded) {
        expect_same_as_fresh(input, decoded, *decoded);
    }
    if (!decoded) {
        if (decoded.error().text().empty()) {
            std::abort();
        }
        return 0;
    }
    std::vector<std::uint8_t> first;
    write_server_message(*decoded, first);
    const auto again = read_server_message(first);
    if (!again) {
        std::abort();
    }
    std::vector<std::uint8_t> second;
    write_server_message(*again, second);
    if (first != second) {
        std::abort();
    }
    return 0;
}
