#include "options/options.hpp"

#include "proto/utf8.hpp"

#include <nlohmann/json.hpp>

#include <array>
#include <set>

namespace velmora::client {
namespace {

using json = nlohmann::json;

// Which member a value at the top level belongs to.
enum class Field { Fullscreen, Vsync, FrameLimit, RememberName, SavedName, Ignored };

constexpr std::array<std::string_view, 5> kKeys = {"fullscreen", "vsync", "frame_limit", "remember_name",
                                                   "saved_name"};

// SAX handler that builds `Options` directly, so that duplicate keys (which a DOM would merge
// silently) and wrong types are seen as they are read.
class OptionsReader final : public nlohmann::json_sax<json> {
  public:
    [[nodiscard]] std::optional<Options> result() const {
        if (failed_ || !top_done_ || !seen_[0] || !seen_[1] || !seen_[2]) {
            return std::nullopt;
        }
        return options_;
    }

    bool null() override { return scalar(Kind::Null); }
    bool boolean(bool v) override {
        if (!accepts(Kind::Bool)) {
            return fail();
        }
        if (depth_ == 1) {
            switch (current_) {
            case Field::Fullscreen:
                options_.fullscreen = v;
                break;
            case Field::Vsync:
                options_.vsync = v;
                break;
            case Field::RememberName:
                options_.remember_name = v;
                break;
            default:
                break;
            }
        }
        return advance();
    }
    bool number_integer(number_integer_t v) override {
        // Only a literal with a minus sign arrives here; "-0" is still the integer 0.
        if (depth_ == 1 && current_ == Field::FrameLimit && v == 0) {
            return take_limit(0);
        }
        return scalar(Kind::Other);
    }
    bool number_unsigned(number_unsigned_t v) override {
        if (depth_ == 1 && current_ == Field::FrameLimit) {
            return take_limit(v);
        }
        return scalar(Kind::Other);
    }
    bool number_float(number_float_t, const string_t&) override { return scalar(Kind::Other); }
    bool string(string_t& v) override {
        if (!accepts(Kind::String)) {
            return fail();
        }
        if (depth_ == 1 && current_ == Field::SavedName) {
            options_.saved_name = std::move(v);
        }
        return advance();
    }
    bool binary(binary_t&) override { return fail(); }

    bool start_object(std::size_t) override {
        if (depth_ == 0) {
            ++depth_;
            top_is_array_ = false;
            return true;
        }
        if (depth_ == 1 && (top_is_array_ || current_ != Field::Ignored)) {
            return fail(); // only values of unknown keys may be containers
        }
        ++depth_;
        return true;
    }
    bool key(string_t& k) override {
        if (depth_ != 1) {
            return true;
        }
        if (!keys_.insert(k).second) {
            return fail();
        }
        current_ = Field::Ignored;
        for (std::size_t i = 0; i < kKeys.size(); ++i) {
            if (k == kKeys[i]) {
                current_ = static_cast<Field>(i);
            }
        }
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override {
        if (depth_ == 0) {
            ++depth_;
            top_is_array_ = true;
            next_element();
            return true;
        }
        if (depth_ == 1 && (top_is_array_ || current_ != Field::Ignored)) {
            return fail(); // only values of unknown keys may be containers
        }
        ++depth_;
        return true;
    }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return fail();
    }

  private:
    enum class Kind { Null, Bool, String, Other };

    // A scalar whose value is not kept.
    bool scalar(Kind kind) { return accepts(kind) ? advance() : fail(); }

    // Whether a scalar of `kind` may stand where the reader is.
    [[nodiscard]] bool accepts(Kind kind) const {
        if (depth_ == 0) {
            return false; // a bare scalar is not a settings file
        }
        if (depth_ > 1) {
            return true;
        }
        switch (current_) {
        case Field::Fullscreen:
        case Field::Vsync:
        case Field::RememberName:
            return kind == Kind::Bool;
        case Field::SavedName:
            return kind == Kind::String;
        case Field::FrameLimit:
            return false; // numbers go through take_limit
        case Field::Ignored:
            return !top_is_array_;
        }
        return false;
    }
    // Records the member just read as seen and, in the array form, moves to the next one.
    bool advance() {
        if (depth_ != 1) {
            return true;
        }
        if (current_ != Field::Ignored) {
            seen_[static_cast<std::size_t>(current_)] = true;
        }
        if (top_is_array_) {
            next_element();
        }
        return true;
    }
    bool take_limit(std::uint64_t v) {
        if (v > UINT32_MAX) {
            return fail();
        }
        options_.frame_limit = static_cast<std::uint32_t>(v);
        return advance();
    }
    // In the array form the members come in field order; a sixth element is an error.
    void next_element() {
        current_ = array_index_ < kKeys.size() ? static_cast<Field>(array_index_) : Field::Ignored;
        ++array_index_;
    }
    bool close() {
        --depth_;
        if (depth_ == 0) {
            top_done_ = true;
        }
        return true;
    }
    bool fail() {
        failed_ = true;
        return false;
    }

    Options options_;
    std::array<bool, 5> seen_{};
    std::set<std::string, std::less<>> keys_;
    Field current_ = Field::Ignored;
    std::size_t depth_ = 0;
    std::size_t array_index_ = 0;
    bool top_is_array_ = false;
    bool top_done_ = false;
    bool failed_ = false;
};

} // namespace

std::optional<Options> parse_options(std::string_view text) {
    if (proto::validate_utf8(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())) {
        return std::nullopt;
    }
    OptionsReader reader;
    try {
        // strict: anything but white space after the value is an error.
        if (!json::sax_parse(text, &reader, json::input_format_t::json, true)) {
            return std::nullopt;
        }
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return reader.result();
}

std::string options_json(const Options& options) {
    nlohmann::ordered_json doc;
    doc["fullscreen"] = options.fullscreen;
    doc["vsync"] = options.vsync;
    doc["frame_limit"] = options.frame_limit;
    doc["remember_name"] = options.remember_name;
    doc["saved_name"] = options.saved_name;
    // Invalid UTF-8 in the name must not throw; it is written with replacement characters.
    return doc.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

} // namespace velmora::client
