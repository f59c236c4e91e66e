#pragma once
// The single-line text input: what a field holds, what it accepts, and what its label shows.
#include "ui/widgets/colours.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmora::client {

enum class TextFieldKind : std::uint8_t {
    Plain = 0,    // every character
    Address = 1,  // ASCII letters and digits, '-', '.', ':'
    Password = 2, // every character; shown as one '*' per character
};

// Component on a text field's node.
struct TextField {
    std::string text;
    std::string placeholder;
    std::size_t max_len = 0; // the text never grows beyond this many bytes
    TextFieldKind kind = TextFieldKind::Plain;
};

// Marks the text child that shows a field's text (or its placeholder).
struct TextFieldLabel {};

// Whether a field of this kind takes the character `ch` (one whole UTF-8 character).
[[nodiscard]] bool field_accepts(TextFieldKind kind, std::string_view ch);

// Appends typed text character by character: characters the kind refuses, characters that would
// take the text past `max_len` bytes and malformed bytes are dropped. Returns true when the
// text changed.
bool type_into(TextField& field, std::string_view typed);

// Removes the last whole character. Returns true when the text changed.
bool erase_last_char(TextField& field);

struct FieldLabel {
    std::string text;
    Rgba colour;
};

// What the label child shows: the placeholder (dimmed) while the text is empty, else the text, or
// one '*' per character of a password, followed by the caret "_" while the field has focus.
[[nodiscard]] FieldLabel field_label(const TextField& field, bool focused);

} // namespace velmora::client
