/*
 * Holds the editing rules of a text field, apart from entities and events: what may be typed, how
 * the last character goes, and what the label shows. Text is handled in whole UTF-8 characters,
 * while max_len counts bytes.
 */
#include "ui/widgets/text_field.hpp"

#include "ui/widgets/utf8_text.hpp"

namespace velmora::client {

namespace {

bool is_address_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == ':';
}

} // namespace

bool field_accepts(TextFieldKind kind, std::string_view ch) {
    if (ch.empty()) {
        return false;
    }
    if (kind == TextFieldKind::Address) {
        // The address characters are all ASCII, so a character of several bytes is refused by its
        // size alone.
        return ch.size() == 1 && is_address_char(ch[0]);
    }
    return true;
}

bool type_into(TextField& field, std::string_view typed) {
    bool changed = false;
    // A character that does not fit is skipped and the loop goes on: with max_len 5 and "abcd" in
    // the field, typing "éx" drops the two-byte "é" and still adds "x".
    std::size_t pos = 0;
    while (pos < typed.size()) {
        const std::size_t length = utf8_char_length(typed, pos);
        if (length == 0) {
            ++pos; // a malformed byte is no character
            continue;
        }
        const std::string_view ch = typed.substr(pos, length);
        pos += length;
        // The whole character must fit, so the byte limit always holds.
        if (field_accepts(field.kind, ch) && field.text.size() <= field.max_len &&
            ch.size() <= field.max_len - field.text.size()) {
            field.text.append(ch);
            changed = true;
        }
    }
    return changed;
}

bool erase_last_char(TextField& field) {
    return utf8_pop_back(field.text);
}

FieldLabel field_label(const TextField& field, bool focused) {
    if (field.text.empty()) {
        return {field.placeholder, colours::field_placeholder};
    }
    // One star for each character, not each byte, so "é" shows as a single star.
    std::string shown =
        field.kind == TextFieldKind::Password ? std::string(utf8_char_count(field.text), '*') : field.text;
    if (focused) {
        shown += '_';
    }
    return {std::move(shown), colours::text};
}

} // namespace velmora::client
