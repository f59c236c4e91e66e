#pragma once
// What an end-to-end test sees of the X display: the root window's pixels, regions of one colour,
// and synthetic pointer and keyboard input through xdotool.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velmora::client::testing {

struct Rgb8 {
    std::uint8_t r = 0, g = 0, b = 0;
};

struct Capture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb; // row-major, three bytes a pixel

    [[nodiscard]] Rgb8 at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
    [[nodiscard]] bool save_png(const std::filesystem::path& file) const;
};

// The whole root window of $DISPLAY, or none when no display opens.
[[nodiscard]] std::optional<Capture> capture_display();

struct Region {
    int x = 0, y = 0, width = 0, height = 0;
    [[nodiscard]] int centre_x() const { return x + width / 2; }
    [[nodiscard]] int centre_y() const { return y + height / 2; }
};

// Bounding boxes of the connected areas whose colour is within `tolerance` of `colour` on every
// channel, at least `min_width` x `min_height`, sorted top to bottom, then left to right.
[[nodiscard]] std::vector<Region> find_regions(const Capture& capture, Rgb8 colour, int tolerance,
                                               int min_width, int min_height);

// xdotool: click the left button at (x, y) (held for a while), tap it there (press and release at
// once, as a touchpad does), click it twice as a double-click, type text, press a key by its X name,
// or run any other xdotool command line.
bool click_at(int x, int y);
bool tap_at(int x, int y);
bool double_click_at(int x, int y);
bool xdotool(const std::string& arguments);
bool type_text(const std::string& text);
bool press_key(const std::string& key);

} // namespace velmora::client::testing
