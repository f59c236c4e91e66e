/*
 * Does the arithmetic behind the contact sheet, without a GPU or a world. toward_eye gives a view
 * direction, and frame_box turns it and a model's box into a camera position with near and far
 * planes. cell_rect maps an index to pixels, and compose_sheet uses it to place the finished
 * cells. cell_coverage then compares one such square with its background to tell whether anything
 * was drawn.
 */
#include "sheet_layout.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace velmora::contact_sheet {

// The box starts inverted, with min at the largest float and max at the lowest, so the first point
// becomes both corners.
void Bounds::add(const glm::vec3& p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
}

glm::vec3 toward_eye(float azimuth, float elevation) {
    // Tilting up shortens the part along the ground by cos(elevation), which keeps the vector at
    // length 1. For 0.5 and 0.8 it is about (0.33, 0.72, 0.61).
    const float flat = std::cos(elevation);
    return {std::sin(azimuth) * flat, std::sin(elevation), std::cos(azimuth) * flat};
}

Framing frame_box(const Bounds& box, const glm::vec3& toward, float fov_y, float margin) {
    Framing f;
    const glm::vec3 c = box.empty() ? glm::vec3(0.0f) : box.centre();
    // A vertical `toward` would make this cross product zero, and normalising it would give no
    // usable axis.
    const glm::vec3 right = glm::normalize(glm::cross(-toward, glm::vec3(0, 1, 0)));
    const glm::vec3 up = glm::cross(right, -toward);
    // With a 45 degree field and margin 1.08 this is 0.414 / 1.08, about 0.384. A margin below 1
    // counts as 1, so corners are not pushed out of view.
    const float slope = std::tan(fov_y * 0.5f) / std::max(margin, 1.0f);
    // A corner at (x, y) across the view and z towards the eye fits when |x|, |y| <= slope * depth,
    // with depth = distance - z.
    float distance = 0.0f;
    float nearest = std::numeric_limits<float>::max();
    float farthest = 0.0f;
    if (!box.empty()) {
        // The three bits of `i` pick min or max per axis: i = 5 takes max x, min y and max z.
        for (int i = 0; i < 8; ++i) {
            const glm::vec3 p{(i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y,
                              (i & 4) ? box.max.z : box.min.z};
            const glm::vec3 q = p - c;
            const float z = glm::dot(q, toward);
            // Solves |x| <= slope * (distance - z) for distance. With slope 0.384, a corner 0.4 to
            // the side and 0.2 towards the eye needs 0.2 + 0.4 / 0.384, about 1.24.
            const float needed =
                z + std::max(std::abs(glm::dot(q, right)), std::abs(glm::dot(q, up))) / slope;
            distance = std::max(distance, needed);
        }
        // A second pass is needed because the depths depend on the final distance, known only once
        // the eight corners have been seen.
        for (int i = 0; i < 8; ++i) {
            const glm::vec3 p{(i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y,
                              (i & 4) ? box.max.z : box.min.z};
            const float depth = distance - glm::dot(p - c, toward);
            nearest = std::min(nearest, depth);
            farthest = std::max(farthest, depth);
        }
    }
    // A single point or an empty box needs no distance, but the eye must not coincide with the
    // target or the camera has no direction.
    distance = std::max(distance, 0.5f);
    f.target = c;
    f.eye = c + toward * distance;
    // Half the nearest depth leaves room in front of the box. The clamp also handles an empty box,
    // whose `nearest` is still the largest float: it becomes 1.
    f.near = std::clamp(nearest * 0.5f, 0.01f, 1.0f);
    f.far = std::max(farthest, distance) * 2.0f + 1.0f;
    return f;
}

CellRect cell_rect(std::size_t index, std::uint32_t columns, std::uint32_t cell_size) {
    columns = std::max(columns, 1u);
    return {static_cast<std::uint32_t>(index % columns) * cell_size,
            static_cast<std::uint32_t>(index / columns) * cell_size};
}

render::Pixels compose_sheet(std::span<const render::Pixels> cells, std::uint32_t columns,
                             std::uint32_t cell_size, Rgba fill) {
    columns = std::max(columns, 1u);
    // Rounds up, so 4 cells in 3 columns take (4 + 2) / 3 = 2 rows. No cells still give one row of
    // fill.
    const std::size_t rows = std::max<std::size_t>((cells.size() + columns - 1) / columns, 1);
    render::Pixels sheet;
    sheet.width = columns * cell_size;
    sheet.height = static_cast<std::uint32_t>(rows) * cell_size;
    sheet.rgba.resize(std::size_t(sheet.width) * sheet.height * 4);
    for (std::size_t i = 0; i < sheet.rgba.size(); i += 4)
        std::copy(fill.begin(), fill.end(), sheet.rgba.begin() + static_cast<std::ptrdiff_t>(i));
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const render::Pixels& cell = cells[i];
        // Guards the row copies below against reading past a cell or writing over its neighbours.
        // A skipped cell keeps its place on the sheet, so later cells do not move up.
        if (cell.width != cell_size || cell.height != cell_size ||
            cell.rgba.size() != std::size_t(cell_size) * cell_size * 4)
            continue;
        const CellRect at = cell_rect(i, columns, cell_size);
        for (std::uint32_t y = 0; y < cell_size; ++y) {
            const auto src = cell.rgba.begin() + static_cast<std::ptrdiff_t>(std::size_t(y) * cell_size * 4);
            const auto dst = sheet.rgba.begin() +
                             static_cast<std::ptrdiff_t>((std::size_t(at.y + y) * sheet.width + at.x) * 4);
            std::copy(src, src + static_cast<std::ptrdiff_t>(cell_size) * 4, dst);
        }
    }
    return sheet;
}

float cell_coverage(const render::Pixels& sheet, CellRect cell, std::uint32_t cell_size, Rgba background,
                    int tolerance) {
    // The sums are made in size_t, so a large position cannot wrap round in 32 bits and pass as
    // inside the sheet.
    if (cell_size == 0 || std::size_t(cell.x) + cell_size > sheet.width ||
        std::size_t(cell.y) + cell_size > sheet.height ||
        sheet.rgba.size() != std::size_t(sheet.width) * sheet.height * 4)
        return 0.0f;
    std::size_t covered = 0;
    for (std::uint32_t y = cell.y; y < cell.y + cell_size; ++y) {
        for (std::uint32_t x = cell.x; x < cell.x + cell_size; ++x) {
            const std::uint8_t* px = sheet.at(x, y);
            for (int c = 0; c < 3; ++c) {
                if (std::abs(int(px[c]) - int(background[c])) > tolerance) {
                    ++covered;
                    // One differing channel is enough, and leaving the loop keeps a pixel from
                    // being counted twice. Alpha is not compared.
                    break;
                }
            }
        }
    }
    return static_cast<float>(covered) / static_cast<float>(std::size_t(cell_size) * cell_size);
}

} // namespace velmora::contact_sheet
