#pragma once
// The pure parts of the contact sheet: where a camera stands to fit a model into a square cell,
// how cells are laid out on the sheet, and how much of a cell a model covers.
#include <velmora/render/readback.hpp>

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <limits>
#include <span>

namespace velmora::contact_sheet {

// An axis-aligned box in world space; empty until a point is added.
struct Bounds {
    glm::vec3 min{std::numeric_limits<float>::max()};
    glm::vec3 max{std::numeric_limits<float>::lowest()};

    void add(const glm::vec3& p);
    [[nodiscard]] bool empty() const { return min.x > max.x; }
    [[nodiscard]] glm::vec3 centre() const { return (min + max) * 0.5f; }
};

// The unit vector from a model towards the camera, for a camera `azimuth` radians round from the
// model's front (+z) towards its left (+x) and `elevation` radians above the ground.
[[nodiscard]] glm::vec3 toward_eye(float azimuth, float elevation);

struct Framing {
    glm::vec3 eye{0.0f};
    glm::vec3 target{0.0f};
    float near = 0.1f;
    float far = 100.0f;
};

// A camera on the line through the box centre along `toward` (unit, not vertical), just far
// enough away that all eight corners of `box` fall inside a square view of vertical field
// `fov_y`, shrunk by `margin` (> 1 leaves a border).
[[nodiscard]] Framing frame_box(const Bounds& box, const glm::vec3& toward, float fov_y, float margin);

using Rgba = std::array<std::uint8_t, 4>;

// Cell `index` of a sheet `columns` wide, row by row.
struct CellRect {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
};
[[nodiscard]] CellRect cell_rect(std::size_t index, std::uint32_t columns, std::uint32_t cell_size);

// Copies square `cells` of `cell_size` pixels onto one sheet, `columns` wide; places left over
// on the last row, and cells of the wrong size, are filled with `fill`.
[[nodiscard]] render::Pixels compose_sheet(std::span<const render::Pixels> cells, std::uint32_t columns,
                                           std::uint32_t cell_size, Rgba fill);

// The share (0..1) of the cell's pixels whose colour differs from `background` by more than
// `tolerance` in some channel; 0 for a cell that lies outside the sheet.
[[nodiscard]] float cell_coverage(const render::Pixels& sheet, CellRect cell, std::uint32_t cell_size,
                                  Rgba background, int tolerance);

} // namespace velmora::contact_sheet
