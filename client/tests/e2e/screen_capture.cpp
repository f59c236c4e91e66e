/*
 * Copies the root window's pixels into a packed RGB array, finds areas of one colour in it, and
 * sends pointer and keyboard input by running xdotool through the shell. A test captures the
 * screen, searches the capture for a region, and passes that region's centre to one of the click
 * functions. Captures hold their own pixels and every capture opens its own display connection, so
 * nothing is shared between calls. The input functions return once the command has ended, which
 * says nothing about whether the program under test has drawn its reaction.
 */
#include "e2e/screen_capture.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace velmora::client::testing {

bool Capture::save_png(const std::filesystem::path& file) const {
    // The last argument is the row stride: rows are packed at three bytes a pixel with no padding.
    // stb returns 0 when it fails to write.
    return stbi_write_png(file.c_str(), width, height, 3, rgb.data(), width * 3) != 0;
}

std::optional<Capture> capture_display() {
    std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
    if (!display) {
        return std::nullopt;
    }
    const Window root = DefaultRootWindow(display.get());
    XWindowAttributes attributes{};
    XGetWindowAttributes(display.get(), root, &attributes);
    const auto destroy = [](XImage* i) { XDestroyImage(i); };
    // The image is declared after the display, so it is destroyed first, while the connection is
    // still open. The lambda is there because XDestroyImage is a macro and has no address to hand
    // over as a deleter.
    std::unique_ptr<XImage, decltype(destroy)> image(
        XGetImage(display.get(), root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap),
        destroy);
    if (!image) {
        return std::nullopt;
    }
    Capture capture;
    capture.width = attributes.width;
    capture.height = attributes.height;
    capture.rgb.resize(static_cast<std::size_t>(capture.width) * capture.height * 3);
    for (int y = 0; y < capture.height; ++y) {
        for (int x = 0; x < capture.width; ++x) {
            const unsigned long pixel = XGetPixel(image.get(), x, y);
            const std::size_t i = (static_cast<std::size_t>(y) * capture.width + x) * 3;
            // The shifts rely on red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7: pixel
            // 0x336699 gives 0x33, 0x66, 0x99.
            capture.rgb[i] = static_cast<std::uint8_t>((pixel & image->red_mask) >> 16);
            capture.rgb[i + 1] = static_cast<std::uint8_t>((pixel & image->green_mask) >> 8);
            capture.rgb[i + 2] = static_cast<std::uint8_t>(pixel & image->blue_mask);
        }
    }
    return capture;
}

std::vector<Region> find_regions(const Capture& capture, Rgb8 colour, int tolerance, int min_width,
                                 int min_height) {
    const auto matches = [&](int x, int y) {
        const Rgb8 p = capture.at(x, y);
        return std::abs(p.r - colour.r) <= tolerance && std::abs(p.g - colour.g) <= tolerance &&
               std::abs(p.b - colour.b) <= tolerance;
    };
    std::vector<std::uint8_t> seen(static_cast<std::size_t>(capture.width) * capture.height, 0);
    std::vector<Region> regions;
    // An explicit stack replaces recursion, which could run too deep on an area as large as a
    // full-screen background.
    std::vector<std::pair<int, int>> stack;
    for (int y = 0; y < capture.height; ++y) {
        for (int x = 0; x < capture.width; ++x) {
            const std::size_t start = static_cast<std::size_t>(y) * capture.width + x;
            if (seen[start] || !matches(x, y)) {
                continue;
            }
            int x0 = x, x1 = x, y0 = y, y1 = y;
            seen[start] = 1;
            stack.assign(1, {x, y});
            while (!stack.empty()) {
                const auto [cx, cy] = stack.back();
                stack.pop_back();
                x0 = std::min(x0, cx);
                x1 = std::max(x1, cx);
                y0 = std::min(y0, cy);
                y1 = std::max(y1, cy);
                const int nx[4] = {cx - 1, cx + 1, cx, cx};
                const int ny[4] = {cy, cy, cy - 1, cy + 1};
                for (int k = 0; k < 4; ++k) {
                    if (nx[k] < 0 || ny[k] < 0 || nx[k] >= capture.width || ny[k] >= capture.height) {
                        continue;
                    }
                    const std::size_t i = static_cast<std::size_t>(ny[k]) * capture.width + nx[k];
                    if (!seen[i] && matches(nx[k], ny[k])) {
                        // Marking on push, not on pop, keeps a pixel from being stacked again by
                        // its other neighbours.
                        seen[i] = 1;
                        stack.emplace_back(nx[k], ny[k]);
                    }
                }
            }
            // Both ends are inclusive, hence the + 1: columns 10 to 12 are 3 wide. The size test
            // uses this box, not the pixel count, so a label drawn inside a button does not shrink
            // it.
            const Region region{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
            if (region.width >= min_width && region.height >= min_height) {
                regions.push_back(region);
            }
        }
    }
    // Tests pick regions by index, so the order must be stable: of two boxes at y 100, the one at
    // x 20 comes before the one at x 300.
    std::sort(regions.begin(), regions.end(),
              [](const Region& a, const Region& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    return regions;
}

namespace {

bool run(const std::string& command) {
    return std::system(command.c_str()) == 0;
}

std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        // A single quote cannot be escaped inside single quotes, so it closes the string, adds an
        // escaped quote and reopens it: it's becomes 'it'\''s'.
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

} // namespace

bool click_at(int x, int y) {
    return run("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) +
               " sleep 0.15 mousedown 1 sleep 0.15 mouseup 1");
}

bool tap_at(int x, int y) {
    return run("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.1 click 1");
}

bool double_click_at(int x, int y) {
    return run("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) +
               " sleep 0.1 click --repeat 2 --delay 90 1");
}

bool xdotool(const std::string& arguments) {
    // The arguments reach the shell unquoted, so callers quote text themselves.
    return run("xdotool " + arguments);
}

bool type_text(const std::string& text) {
    return run("xdotool type --delay 60 " + quoted(text));
}

bool press_key(const std::string& key) {
    return run("xdotool key " + quoted(key));
}

} // namespace velmora::client::testing
