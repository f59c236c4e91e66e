/*
 * Checks how a text field takes input, gives up its last character and turns into the label on
 * screen. Typing goes through a filter set by the field's kind and then a length limit, which
 * counts bytes of UTF-8, not characters. Erasing and cutting work on the same encoding and must
 * not split a valid character, yet still have to get through malformed bytes. The tests use bare
 * `TextField` values and strings, without an app or a focus resource.
 */
#include "ui/widgets/text_field.hpp"
#include "ui/widgets/utf8_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora::client {
namespace {

// The fixed placeholder "hint" is what the label cases below expect for an empty field.
TextField field_of(TextFieldKind kind, std::size_t max_len, std::string text = {}) {
    return TextField{std::move(text), "hint", max_len, kind};
}

// `name` becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct TypingCase {
    const char* name;
    TextFieldKind kind;
    std::size_t max_len;
    std::string before;
    std::vector<std::string> typed; // one entry per text-input event
    std::string after;
};

class Typing : public ::testing::TestWithParam<TypingCase> {};

TEST_P(Typing, AppendsWhatTheKindAndLimitAllow) {
    const TypingCase& c = GetParam();
    TextField field = field_of(c.kind, c.max_len, c.before);
    // The result is ignored because some events are meant to add nothing; only the text after the
    // last event counts.
    for (const std::string& event : c.typed) {
        (void)type_into(field, event);
    }
    EXPECT_EQ(field.text, c.after);
    EXPECT_LE(field.text.size(), c.max_len);
}

// A character that does not fit is skipped whole, and the field stays open for a shorter one. With
// 23 of 24 bytes used, a two-byte character would need 25 and is dropped, but the "z" after it
// fits. In the malformed case, \xFF, the \xC3 without its second byte and the encoded surrogate
// \xED\xA0\x80 go, which leaves "azb". Literals are split before a "b" because it would otherwise
// be read as another hex digit of the escape.
INSTANTIATE_TEST_SUITE_P(
    Fields, Typing,
    ::testing::Values(
        TypingCase{"SpaceIsACharacter", TextFieldKind::Plain, 24, "", {"a", " ", "b"}, "a b"},
        TypingCase{"NameOfSpacesOnly", TextFieldKind::Plain, 24, "", {"   "}, "   "},
        TypingCase{"AddressDropsSpace", TextFieldKind::Address, 64, "", {"a", " ", "b"}, "ab"},
        TypingCase{"AddressDropsBrackets",
                   TextFieldKind::Address,
                   64,
                   "",
                   {"[", ":", ":", "1", "]", ":", "25000"},
                   "::1:25000"},
        TypingCase{"AddressKeepsHostCharacters", TextFieldKind::Address, 64, "", {"Ab-9.x:1"}, "Ab-9.x:1"},
        TypingCase{"AddressDropsNonAscii", TextFieldKind::Address, 64, "", {"h\xC3\xA4st"}, "hst"},
        TypingCase{"LastAsciiByteFits",
                   TextFieldKind::Plain,
                   24,
                   std::string(23, 'x'),
                   {"y", "z"},
                   std::string(23, 'x') + "y"},
        TypingCase{"TwoByteCharacterDoesNotFitInOneByte",
                   TextFieldKind::Plain,
                   24,
                   std::string(23, 'x'),
                   {"\xC3\xA4", "z"},
                   std::string(23, 'x') + "z"},
        TypingCase{"FourByteCharacterNeedsFourBytes",
                   TextFieldKind::Plain,
                   8,
                   "abcde",
                   {"\xF0\x9F\x98\x80", "f"},
                   "abcdef"},
        TypingCase{"MultiCharacterEventIsCutAtTheLimit", TextFieldKind::Plain, 4, "", {"abcdef"}, "abcd"},
        TypingCase{"MalformedBytesAreDropped",
                   TextFieldKind::Plain,
                   24,
                   "",
                   {"a\xFF\xC3z\xED\xA0\x80"
                    "b"},
                   "azb"},
        TypingCase{
            "PasswordTakesEverything", TextFieldKind::Password, 32, "", {"p w", "\xC3\xA4"}, "p w\xC3\xA4"},
        TypingCase{"UnknownKindTypesLikePlain", static_cast<TextFieldKind>(9), 24, "", {"a b"}, "a b"}),
    [](const auto& info) { return std::string(info.param.name); });

// A field filled from stored data may start beyond its limit; it then takes nothing more.
TEST(TypingLimit, FieldFilledBeyondItsLimitIsLeftAlone) {
    // Three bytes are already over the limit of two. Computing the room left as 2 - 3 in
    // `std::size_t` would wrap to a huge number and let the text grow.
    TextField field = field_of(TextFieldKind::Plain, 2, "abc");
    EXPECT_FALSE(type_into(field, "d"));
    EXPECT_EQ(field.text, "abc");
}

TEST(Backspace, RemovesWholeCharactersThenNothing) {
    TextField field = field_of(TextFieldKind::Plain, 24,
                               "\xC3\xA4"
                               "b");
    // The result tells whether anything was removed, so it turns false once the field is empty.
    EXPECT_TRUE(erase_last_char(field));
    EXPECT_EQ(field.text, "\xC3\xA4");
    EXPECT_TRUE(erase_last_char(field));
    EXPECT_EQ(field.text, "");
    EXPECT_FALSE(erase_last_char(field));
    EXPECT_EQ(field.text, "");
}

TEST(Backspace, RemovesAFourByteCharacterAndAStrayByteAlone) {
    std::string text = "a\xF0\x9F\x98\x80";
    EXPECT_TRUE(utf8_pop_back(text));
    EXPECT_EQ(text, "a");
    // Continuation bytes without a lead byte belong to no character, so one goes per call. A lead
    // byte without its continuation, as below, also goes alone.
    text = "a\x80\x80";
    EXPECT_TRUE(utf8_pop_back(text));
    EXPECT_EQ(text, "a\x80");
    text = "a\xC3";
    EXPECT_TRUE(utf8_pop_back(text));
    EXPECT_EQ(text, "a");
}

// Unlike typing, cutting keeps malformed bytes and counts each as a unit of one byte. In
// "a\xE2\x82bc" the three-byte sequence is broken off by the "b", so a limit of 3 may end right
// after \x82.
TEST(Utf8Prefix, EndsOnACharacterBoundaryWithinTheLimit) {
    struct Case {
        std::string text;
        std::size_t limit;
        std::string prefix;
    };
    const Case cases[] = {
        {"", 0, ""},
        {"abc", 5, "abc"},
        {"abc", 3, "abc"},
        {"abcd", 3, "abc"},
        {"x", 0, ""},
        {"a\xC3\xA9", 2, "a"}, // the two-byte character across the limit goes whole
        {"a\xC3\xA9", 3, "a\xC3\xA9"},
        {"\xF0\x9F\x98\x80"
         "b",
         3, ""}, // nothing of a four-byte character
        {"\xF0\x9F\x98\x80"
         "b",
         4, "\xF0\x9F\x98\x80"},
        {"a\x80\x80"
         "b",
         2, "a\x80"}, // a stray byte counts alone
        {"a\xE2\x82"
         "bc",
         3, "a\xE2\x82"}, // so does each byte of a broken sequence
    };
    for (const Case& c : cases) {
        // Names the case by its byte counts, which stay readable where the text is not valid
        // UTF-8.
        SCOPED_TRACE(testing::Message() << c.limit << " of " << c.text.size() << " bytes");
        EXPECT_EQ(utf8_prefix(c.text, c.limit), c.prefix);
    }
}

struct LabelCase {
    const char* name;
    TextFieldKind kind;
    std::string text;
    bool focused;
    std::string shown;
    Rgba colour;
};

class Label : public ::testing::TestWithParam<LabelCase> {};

// An empty field shows the placeholder in its own colour, focused or not, and gets no caret. Any
// other text uses the normal colour, with an underscore at the end while focused.
TEST_P(Label, ShowsTextCaretOrPlaceholder) {
    const LabelCase& c = GetParam();
    const FieldLabel label = field_label(field_of(c.kind, 32, c.text), c.focused);
    EXPECT_EQ(label.text, c.shown);
    EXPECT_EQ(label.colour, c.colour);
}

// A password shows one star per character, not per byte: the three bytes of "\xC3\xA4" and "b"
// give two stars. A stray byte such as \xFF also gets a star instead of appearing in the label.
INSTANTIATE_TEST_SUITE_P(
    Fields, Label,
    ::testing::Values(LabelCase{"EmptyShowsPlaceholder", TextFieldKind::Plain, "", false, "hint",
                                colours::field_placeholder},
                      LabelCase{"EmptyFocusedHasNoCaret", TextFieldKind::Plain, "", true, "hint",
                                colours::field_placeholder},
                      LabelCase{"PlainFocused", TextFieldKind::Plain, "ab c", true, "ab c_", colours::text},
                      LabelCase{"PlainUnfocused", TextFieldKind::Plain, "ab c", false, "ab c", colours::text},
                      LabelCase{"PasswordOneStarPerCharacter", TextFieldKind::Password,
                                "\xC3\xA4"
                                "b",
                                true, "**_", colours::text},
                      LabelCase{"PasswordUnfocused", TextFieldKind::Password,
                                "\xC3\xA4"
                                "b",
                                false, "**", colours::text},
                      LabelCase{"PasswordWithStrayByteStaysHidden", TextFieldKind::Password, "a\xFF", false,
                                "**", colours::text}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace velmora::client
