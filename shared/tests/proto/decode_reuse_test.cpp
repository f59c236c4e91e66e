// Decoding over an earlier message must give exactly what decoding into a fresh one gives, whatever
// the earlier message held.
#include "bytes.hpp"

#include "proto/server_reader.hpp"
#include "proto/server_writer.hpp"
#include "proto/wire_codec.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora::proto {
namespace {

using test::to_hex;
using SM = ServerMessage;

// A snapshot whose size and contents follow `n`, so that two values of `n` differ in every
// collection's length, in text lengths on both sides of the short-text size and in optional parts.
WorldSnapshot snapshot_of(int n) {
    // Callers in this file pass n from 2 to 9. With n of at least 1 the mob ids below stay
    // distinct and each loop adds at least one entry.
    WorldSnapshot w;
    for (int i = 0; i < n * 7; ++i) {
        CharacterSnapshot c;
        c.id = "id" + std::to_string(i);
        // The length runs from 1 to 30, so an account is never empty. With n = 9 the first
        // characters get lengths 1, 10, 19, 28 and then 7.
        c.account = std::string(static_cast<std::size_t>(1 + (i * n) % 30), 'a');
        c.name = "Hero" + std::to_string(i * n);
        c.class_name = i % 2 ? "Priest" : "Warrior";
        c.level = static_cast<std::uint32_t>(i + n);
        // The optional time is set for about a third of the characters. The same position can
        // therefore hold a value in one snapshot and none in the next, and a decode has to clear
        // it as well as set it.
        if ((i + n) % 3 == 0) {
            c.food_buff_until = 1e9 + i;
        }
        // Between 0 and 5 slots. The first character has three slots for n = 9 and two for n = 2,
        // so nested maps must shrink and grow along with the outer one.
        for (int s = 0; s < (i + n) % 6; ++s) {
            // Slot0 always holds an empty text, since its length is 0 * n. The longest here is 45
            // characters, for Slot5 with n = 9.
            c.equipment.insert_or_assign("Slot" + std::to_string(s),
                                         std::string(static_cast<std::size_t>(s * n), 'x'));
        }
        w.characters.insert_or_assign(c.account + ":" + c.name + std::to_string(i), std::move(c));
    }
    for (int i = 0; i < n * 11; ++i) {
        // Ids are multiples of n: 0, 2, 4 up to 42 for n = 2, and 0, 9, 18 up to 882 for n = 9.
        // Decoding one over the other meets mostly different keys at the same positions.
        const auto id = static_cast<std::uint32_t>(i * n);
        w.mobs.insert_or_assign(id, MobSnapshot{id,
                                                std::string(static_cast<std::size_t>(i % 20), 'm'),
                                                MobKind::Orc,
                                                {1.0f * i, 2.0f},
                                                0.5f,
                                                i,
                                                n,
                                                1});
    }
    for (int i = 0; i < n * 3; ++i) {
        // The product is taken before the remainder, so text lengths run from 0 to 49 and do not
        // simply grow with i.
        w.chat.push_back(
            ChatEntry{"s" + std::to_string(i), std::string(static_cast<std::size_t>(i * n % 50), 't'), i});
    }
    for (int i = 0; i < n; ++i) {
        CorpseSnapshot corpse{static_cast<std::uint32_t>(i), MobKind::Lich, "Corpse", {}, "owner", {}, i};
        // From 0 to 3 items per corpse. With n = 5 the corpse at i = 3 has none, so an item list
        // left by an earlier message must be emptied there.
        for (int k = 0; k < (i + n) % 4; ++k) {
            corpse.items.push_back(
                ItemStack{"Item_with_a_long_name_" + std::to_string(k), k, 20, "Material"});
        }
        w.corpses.insert_or_assign(corpse.id, std::move(corpse));
    }
    // Only odd n has a chest, so going between 9 or 5 and 2 makes the whole optional part appear
    // or vanish.
    if (n % 2 == 1) {
        ChestSnapshot chest{{1.0f, 2.0f}, {}, n};
        for (int i = 0; i < n * 2; ++i) {
            // Slots 0, 3, 6 and so on are empty, which puts missing and present items side by side
            // in one list.
            chest.items.slots.push_back(i % 3 ? std::optional<ItemStack>(ItemStack{"Bread", i, 20, "Food"})
                                              : std::nullopt);
        }
        w.chest = chest;
    }
    // Even n is marked full, so the flag flips between the odd and even snapshots used below.
    w.full = n % 2 == 0;
    w.houses_rev = static_cast<std::uint64_t>(n);
    return w;
}

// Gives the bare payload that read_server_message takes, without the four length bytes that come
// before it in a frame.
std::vector<std::uint8_t> payload_of(const ServerMessage& message) {
    std::vector<std::uint8_t> out;
    write_server_message(message, out);
    return out;
}

TEST(DecodeReuse, GivesWhatAFreshDecodeGives) {
    // The three snapshots differ widely: 63 characters and 99 mobs with a chest for n = 9, 14 and
    // 22 without one for n = 2, and 35 and 55 with a chest for n = 5.
    const std::vector<std::uint8_t> big = payload_of(SM::WorldState{snapshot_of(9)});
    const std::vector<std::uint8_t> small = payload_of(SM::WorldState{snapshot_of(2)});
    const std::vector<std::uint8_t> odd = payload_of(SM::WorldState{snapshot_of(5)});
    const std::vector<std::uint8_t> chat = payload_of(SM::Chat{"someone", std::string(40, 'c'), 3, true});
    const std::vector<std::uint8_t> fail = payload_of(SM::ConnectFail{std::string(100, 'r')});
    struct Case {
        const char* name;
        std::vector<std::vector<std::uint8_t>> earlier; // decoded one after another first
        // Points at one of the vectors above, which outlive the table.
        const std::vector<std::uint8_t>* later;
    };
    const Case cases[] = {
        {"small over big", {big}, &small},
        {"big over small", {small}, &big},
        {"odd over big then small", {big, small}, &odd},
        {"the same again", {odd}, &odd},
        {"snapshot over another kind", {chat}, &big},
        {"another kind over a snapshot", {big}, &chat},
        {"short text over long", {fail}, &chat},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop, so each case starts from a default message and only its own
        // earlier payloads shape the storage that the last decode runs over.
        ServerMessage reused;
        for (const auto& payload : c.earlier) {
            // read_server_message_into returns an optional error, so an empty result means
            // success. read_server_message below has the opposite sense: there a value means
            // success.
            ASSERT_FALSE(read_server_message_into(payload, reused).has_value());
        }
        ASSERT_FALSE(read_server_message_into(*c.later, reused).has_value());
        const auto fresh = read_server_message(*c.later);
        ASSERT_TRUE(fresh.has_value());
        EXPECT_EQ(reused, *fresh);
        // Equality of the maps ignores the order of their entries, so the comparison above would
        // miss a reordering. Writing the message out again shows the order as well.
        EXPECT_EQ(to_hex(payload_of(reused)), to_hex(*c.later)) << "same entries in the same order";
    }
}

// A text decoded over storage that held another of the same length, differing in one byte only, comes
// out as a fresh decode gives it wherever that byte lies: with and without payload bytes after the
// text, and over a string using its own small buffer as over one with a larger allocation.
TEST(DecodeReuse, ATextOverOneDifferingInASingleByteComesOutAsDecodedFresh) {
    // The lengths pass the size a string holds without allocating, which is 15 or 22 characters in
    // the common standard libraries. Over all lengths and positions this makes 820 texts, each
    // decoded in four ways.
    for (std::size_t length = 1; length <= 40; ++length) {
        std::string earlier(length, ' ');
        for (std::size_t i = 0; i < length; ++i) {
            // The pattern uses lower-case letters only, so the capital Z written below differs
            // from the earlier byte at every position.
            earlier[i] = static_cast<char>('a' + i % 26);
        }
        for (std::size_t at = 0; at < length; ++at) {
            std::string later = earlier;
            later[at] = 'Z';
            for (const bool bytes_after : {false, true}) {
                for (const std::size_t capacity : {std::size_t{0}, std::size_t{64}}) {
                    std::vector<std::uint8_t> bytes;
                    Writer writer(bytes);
                    writer.text(later);
                    if (bytes_after) {
                        // Gives the reader 24 more bytes behind the text. None of them may end up
                        // in the result, whose length comes from the length written before the
                        // text.
                        bytes.resize(bytes.size() + 24, 0x00);
                    }
                    std::string reused;
                    // Reserving before the assignment lets the string keep the larger allocation,
                    // as 40 characters fit in 64. With 0 the string picks its own storage, so
                    // short texts stay in its small buffer.
                    reused.reserve(capacity);
                    reused = earlier;
                    // The reader takes a plain pointer and a size, so it is made only after the
                    // last resize, which may move the bytes.
                    Reader reader(bytes.data(), bytes.size());
                    ASSERT_TRUE(read_value(reader, reused));
                    EXPECT_EQ(reused, later) << length << " bytes differing at " << at
                                             << (bytes_after ? ", bytes after it" : ", at the payload's end")
                                             << ", capacity " << capacity;
                }
            }
        }
    }
}

TEST(DecodeReuse, RepeatedKeysOverSparesKeepTheLaterValues) {
    // A mob map naming id 0 twice, decoded over a snapshot with many mobs.
    WorldSnapshot first;
    // Id 0 stands first here and is also the id of the entry spliced in below. Id 1 shows that an
    // entry after the repeated one is still read properly.
    first.mobs.insert_or_assign(0u, MobSnapshot{0, "Old", MobKind::Orc, {}, 0.0f, 1, 1, 0});
    first.mobs.insert_or_assign(1u, MobSnapshot{1, "Other", MobKind::Orc, {}, 0.0f, 1, 1, 0});
    std::vector<std::uint8_t> payload = payload_of(SM::WorldState{first});
    WorldSnapshot again;
    again.mobs.insert_or_assign(0u,
                                MobSnapshot{0, "New and much longer name", MobKind::Lich, {}, 0.0f, 2, 2, 0});
    const std::vector<std::uint8_t> second_entry = payload_of(SM::WorldState{again});
    // Splice the second snapshot's one mob entry (after 12 | characters 00 | count 01) in as a third.
    ASSERT_EQ(payload[2], 2);
    // The count has to cover the added entry. Left at 2, the decoder would stop after the two
    // entries for id 0 and take the bytes of id 1 for what follows the mobs.
    payload[2] = 3;
    const std::size_t entry_size = second_entry.size() - 3 - 9; // minus the head and the 9 bytes after mobs
    // The entry goes in front of the two already there, so the bytes name ids 0, 0 and 1, with the
    // long name first and "Old" second. "Old" is thus the later value that must win.
    payload.insert(payload.begin() + 3, second_entry.begin() + 3,
                   second_entry.begin() + 3 + static_cast<std::ptrdiff_t>(entry_size));

    ServerMessage reused;
    // Leaves 66 mobs in the message, far more than the three entries read next, so those land on
    // used entries and many are left over.
    ASSERT_FALSE(read_server_message_into(payload_of(SM::WorldState{snapshot_of(6)}), reused).has_value());
    ASSERT_FALSE(read_server_message_into(payload, reused).has_value());
    const auto fresh = read_server_message(payload);
    ASSERT_TRUE(fresh.has_value()) << fresh.error().text();
    EXPECT_EQ(reused, *fresh);
    const auto& mobs = std::get<SM::WorldState>(reused.value).data.mobs;
    // Three entries were read but two of them share an id, so the size must follow the distinct
    // keys and not the count in the bytes.
    ASSERT_EQ(mobs.size(), 2u);
    EXPECT_EQ(mobs.begin()->second.name, "Old") << "the later entry of a key comes last in the bytes";
    // Compared with the fresh message written out and not with the payload itself, which holds
    // three mob entries where a decoded message has two to write.
    EXPECT_EQ(to_hex(payload_of(reused)), to_hex(payload_of(*fresh)));
}

// Maps large enough for an index, decoded one over another: when the keys come again in their places the
// earlier index is kept, and whatever changes (a key, the number of entries, a repeated key, a failed
// decode in between) the map finds exactly the keys a fresh decode finds, in the same order.
TEST(DecodeReuse, MapsDecodedOverEarlierKeysFindWhatAFreshDecodeFinds) {
    // The range leaves out its end: run(0, 40) gives the forty keys 0 to 39.
    auto run = [](std::uint32_t from, std::uint32_t to) {
        std::vector<std::uint32_t> keys;
        for (std::uint32_t k = from; k < to; ++k) {
            keys.push_back(k);
        }
        return keys;
    };
    // The keys are taken by value, so the list passed in, such as forty, stays as it was for the
    // other cases. at() throws if the position lies outside the list.
    auto with = [](std::vector<std::uint32_t> keys, std::size_t at, std::uint32_t key) {
        keys.at(at) = key;
        return keys;
    };
    auto then = [](std::vector<std::uint32_t> keys, std::uint32_t key) {
        keys.push_back(key);
        return keys;
    };
    struct Step {
        std::vector<std::uint32_t> keys;
        bool cut = false; // the bytes end three quarters of the way in, so the decode fails
    };
    struct Case {
        const char* name;
        std::vector<Step> steps; // decoded in turn over one map; the last one is checked
    };
    // In these cases key and position agree until a case changes one. Putting 100 at position 20
    // must make 20 unfindable. Putting 5 there repeats a key, so 39 entries remain and 5 takes the
    // value written at position 20. Adding 3 at the end writes 41 entries but leaves 40.
    const std::vector<std::uint32_t> forty = run(0, 40);
    const Case cases[] = {
        {"the same keys", {{forty}, {forty}}},
        {"fewer of the same keys", {{forty}, {run(0, 25)}}},
        {"few enough for no index", {{forty}, {run(0, 9)}}},
        {"more keys after the same ones", {{forty}, {run(0, 70)}}},
        {"a key changed in the middle", {{forty}, {with(forty, 20, 100)}}},
        {"an earlier key again after a change", {{forty}, {with(forty, 20, 5)}}},
        {"an earlier key again after all the same ones", {{forty}, {then(forty, 3)}}},
        {"a failed decode of the same keys in between", {{forty}, {forty, true}, {run(0, 35)}}},
        {"a failed decode, then the same keys", {{forty}, {forty, true}, {forty}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Two maps with opposite shapes go through the same steps, one with number keys and text
        // values and one the other way round. Both live through all steps of a case, so each
        // decode meets what the one before left.
        HashMap<std::uint32_t, std::string> numbers;
        HashMap<std::string, std::uint32_t> names;
        std::vector<std::uint8_t> number_bytes;
        std::vector<std::uint8_t> name_bytes;
        for (std::size_t step = 0; step < c.steps.size(); ++step) {
            const auto& keys = c.steps[step].keys;
            // The buffers are refilled at each step, so after the loop they hold the bytes of the
            // last step, which the fresh maps are then decoded from.
            number_bytes.clear();
            name_bytes.clear();
            Writer number_writer(number_bytes);
            Writer name_writer(name_bytes);
            // The count comes before the entries and includes repeated keys, so it can be larger
            // than the size of the decoded map.
            number_writer.length(keys.size());
            name_writer.length(keys.size());
            for (std::size_t i = 0; i < keys.size(); ++i) {
                number_writer.u32(keys[i]);
                // Position 20 gives "value 20" in the first step and "value 1020" in the second. A
                // value left from an earlier step is therefore seen even where the keys are the
                // same.
                number_writer.text("value " + std::to_string(step * 1000 + i)); // differs at every step
                name_writer.text("key" + std::to_string(keys[i]));
                name_writer.u32(static_cast<std::uint32_t>(step * 1000 + i));
            }
            const bool cut = c.steps[step].cut;
            if (cut) {
                // The count at the front still promises all the entries, so the reader runs out of
                // bytes partway, after it has read some of them.
                number_bytes.resize(number_bytes.size() * 3 / 4);
                name_bytes.resize(name_bytes.size() * 3 / 4);
            }
            Reader number_reader(number_bytes.data(), number_bytes.size());
            Reader name_reader(name_bytes.data(), name_bytes.size());
            ASSERT_EQ(read_value(number_reader, numbers), !cut) << step;
            ASSERT_EQ(read_value(name_reader, names), !cut) << step;
        }
        // No case ends with a cut step, so the bytes left from the loop are complete and the fresh
        // decodes must succeed.
        HashMap<std::uint32_t, std::string> fresh_numbers;
        HashMap<std::string, std::uint32_t> fresh_names;
        Reader number_reader(number_bytes.data(), number_bytes.size());
        Reader name_reader(name_bytes.data(), name_bytes.size());
        ASSERT_TRUE(read_value(number_reader, fresh_numbers));
        ASSERT_TRUE(read_value(name_reader, fresh_names));
        using NumberEntries = std::vector<std::pair<std::uint32_t, std::string>>;
        using NameEntries = std::vector<std::pair<std::string, std::uint32_t>>;
        // Copied into vectors because these compare position by position, while the maps' own
        // equality ignores order.
        EXPECT_EQ(NumberEntries(numbers.begin(), numbers.end()),
                  NumberEntries(fresh_numbers.begin(), fresh_numbers.end()));
        EXPECT_EQ(NameEntries(names.begin(), names.end()),
                  NameEntries(fresh_names.begin(), fresh_names.end()));
        // Goes up to 100 to include the key put in by the changed-key case. It also asks for keys
        // that were dropped, such as 30 after decoding 0 to 24 over 0 to 39, which an index kept
        // by mistake might still find.
        for (std::uint32_t key = 0; key <= 100; ++key) {
            const std::string name = "key" + std::to_string(key);
            EXPECT_EQ(numbers.contains(key), fresh_numbers.contains(key)) << key;
            EXPECT_EQ(names.contains(name), fresh_names.contains(name)) << name;
            // A key missing from one map has already been reported above. This check keeps find()
            // from returning end(), which must not be dereferenced.
            if (fresh_numbers.contains(key) && numbers.contains(key) && names.contains(name)) {
                EXPECT_EQ(numbers.find(key)->second, fresh_numbers.find(key)->second) << key;
                EXPECT_EQ(names.find(name)->second, fresh_names.find(name)->second) << name;
            }
        }
    }
}

TEST(DecodeReuse, AFailedDecodeLeavesAMessageThatDecodesAgain) {
    const std::vector<std::uint8_t> good = payload_of(SM::WorldState{snapshot_of(4)});
    // The last cut lacks a single byte, so nearly the whole snapshot has been written over the old
    // one when the decode fails.
    for (const std::size_t cut : {good.size() / 3, good.size() / 2, good.size() - 1}) {
        SCOPED_TRACE(cut);
        ServerMessage reused;
        ASSERT_FALSE(
            read_server_message_into(payload_of(SM::WorldState{snapshot_of(7)}), reused).has_value());
        const std::vector<std::uint8_t> broken(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
        const auto error = read_server_message_into(broken, reused);
        ASSERT_TRUE(error.has_value());
        // The error must not depend on what the message held before, so it is compared with the
        // one a fresh decode gives for the same bytes.
        EXPECT_EQ(error->text(), read_server_message(broken).error().text());
        // The same message is used again without being reset, so whatever the failed decode left
        // in it has to be a valid starting point.
        ASSERT_FALSE(read_server_message_into(good, reused).has_value());
        EXPECT_EQ(to_hex(payload_of(reused)), to_hex(good));
    }
}

TEST(DecodeReuse, MovedFromMapsAreEmpty) {
    WorldSnapshot w = snapshot_of(3);
    // Without mobs before the move, the checks for emptiness after it would prove nothing.
    ASSERT_FALSE(w.mobs.empty());
    const WorldSnapshot taken = std::move(w);
    EXPECT_TRUE(w.mobs.empty());             // NOLINT(bugprone-use-after-move): the point here
    // Checked apart from empty() because a loop over the map relies on its iterators, and these
    // must not lead to the entries that moved away.
    EXPECT_EQ(w.mobs.begin(), w.mobs.end()); // NOLINT(bugprone-use-after-move)
    EXPECT_TRUE(w.characters.empty());       // NOLINT(bugprone-use-after-move)
    EquipmentMap equipment{{"MainHand", "Sword_01"}};
    const EquipmentMap moved = std::move(equipment);
    EXPECT_TRUE(equipment.empty());                // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(equipment.begin(), equipment.end()); // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(moved.size(), 1u);
    // The entries have to arrive in the new snapshot, and not merely disappear from the old one.
    EXPECT_FALSE(taken.mobs.empty());
}

} // namespace
} // namespace velmora::proto
