/*
 * Tests the layout arithmetic on small inputs whose results can be worked out by hand. The framing
 * tests pass the camera from frame_box through the engine's own projection, so both must agree on
 * axes and field of view. The sheet tests build tiny solid images, compose or paint them, and
 * check single bytes or shares of pixels. No window or renderer is started.
 */
#include "sheet_layout.hpp"

#include <velmora/render/scene3d/camera.hpp>
#include <velmora/scene/transform.hpp>

#include <gtest/gtest.h>

#include <cmath>

namespace velmora::contact_sheet {
namespace {

// A quarter of pi, or 45 degrees.
constexpr float kFov = 0.7853982f;
constexpr float kCell = 192.0f;

// Goes through Bounds::add, so the two corners may be given in either order on each axis.
Bounds box(glm::vec3 lo, glm::vec3 hi) {
    Bounds b;
    b.add(lo);
    b.add(hi);
    return b;
}

// `what` only labels the case in failure messages; the two angles go to toward_eye.
struct FramingCase {
    const char* what;
    Bounds bounds;
    float azimuth;
    float elevation;
};

// The framed camera, as the engine projects it, must see all eight corners inside the cell, and
// the box must fill the cell: the outermost corner close to the border.
TEST(FrameBox, EveryCornerIsInsideTheCellAndTheBoxFillsIt) {
    // The shapes stress different limits: height, width, almost no thickness, a centre away from
    // the origin, a low side view, and a point with no size.
    const FramingCase cases[] = {
        {"standing figure", box({-0.4f, 0, -0.2f}, {0.4f, 1.9f, 0.25f}), 0.5f, 0.8f},
        {"wide building", box({-3.5f, 0, -2}, {3.5f, 4.5f, 2}), 0.5f, 0.8f},
        {"flat rug", box({-1, 0, -1}, {1, 0.02f, 1}), 0.5f, 0.8f},
        {"small dagger off the origin", box({0.3f, 0.8f, 0.1f}, {0.35f, 0.85f, 0.5f}), 0.5f, 0.8f},
        {"seen from the side", box({-0.4f, 0, -0.2f}, {0.4f, 1.9f, 0.25f}), 1.5f, 0.3f},
        {"single point", box({1, 1, 1}, {1, 1, 1}), 0.5f, 0.8f},
    };
    for (const FramingCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Framing f = frame_box(c.bounds, toward_eye(c.azimuth, c.elevation), kFov, 1.08f);
        Camera3d cam;
        cam.near = f.near;
        cam.far = f.far;
        // Built straight from the matrix, so the projection can be tested without a world to
        // update transforms.
        GlobalTransform at{Transform{f.eye}.looking_at(f.target, {0, 1, 0}).matrix()};
        float outermost = 0.0f;
        for (int i = 0; i < 8; ++i) {
            const glm::vec3 p{(i & 1) ? c.bounds.max.x : c.bounds.min.x,
                              (i & 2) ? c.bounds.max.y : c.bounds.min.y,
                              (i & 4) ? c.bounds.max.z : c.bounds.min.z};
            // Distance along the view axis, which is what the near and far planes cut, not the
            // straight distance to the eye.
            const float depth = glm::dot(p - f.eye, glm::normalize(f.target - f.eye));
            EXPECT_GT(depth, f.near);
            EXPECT_LT(depth, f.far);
            const auto px = world_to_viewport(cam, at, {kCell, kCell}, p);
            // Has to stop the test when there is no projection, since `px` is dereferenced right
            // after.
            ASSERT_TRUE(px);
            EXPECT_GE(px->x, 0.0f);
            EXPECT_LE(px->x, kCell);
            EXPECT_GE(px->y, 0.0f);
            EXPECT_LE(px->y, kCell);
            // Keeps the largest offset from the cell's centre, across or up and down, over the
            // eight corners.
            outermost = std::max({outermost, std::abs(px->x - kCell / 2), std::abs(px->y - kCell / 2)});
        }
        // A point sits at the centre and cannot fill anything, so only boxes with some size are
        // held to the border.
        if (c.bounds.max != c.bounds.min) {
            // The corner that sets the distance should land 96 / 1.08, about 88.9 pixels, from the
            // centre. Two pixels of slack make the limit about 86.9.
            EXPECT_GT(outermost, kCell / 2 / 1.08f - 2.0f);
        }
    }
}

TEST(FrameBox, CameraLooksFromTheFrontAndAbove) {
    const Framing f =
        frame_box(box({-0.4f, 0, -0.2f}, {0.4f, 1.9f, 0.25f}), toward_eye(0.5f, 0.8f), kFov, 1.0f);
    EXPECT_GT(f.eye.z, f.target.z);        // models face +z: the camera is in front
    EXPECT_GT(f.eye.x, f.target.x);        // turned towards the model's left (+x)
    EXPECT_GT(f.eye.y, f.target.y + 1.0f); // and looks down
    EXPECT_NEAR(f.target.y, 0.95f, 1e-5f); // at the box centre
}

// Makes a square image of `size` by `size` pixels in one colour.
render::Pixels solid(std::uint32_t size, Rgba c) {
    render::Pixels p;
    p.width = p.height = size;
    for (std::uint32_t i = 0; i < size * size; ++i)
        p.rgba.insert(p.rgba.end(), c.begin(), c.end());
    return p;
}

TEST(ComposeSheet, PlacesCellsRowByRowAndFillsTheRest) {
    // Four cells in 3 columns need two rows. The fourth is 2 pixels wide where 1 is expected, so
    // its place, like the two after it, stays at the fill colour.
    const render::Pixels cells[] = {solid(1, {1, 2, 3, 255}), solid(1, {4, 5, 6, 255}),
                                    solid(1, {7, 8, 9, 255}),
                                    solid(2, {50, 50, 50, 255})}; // the last has the wrong size
    const render::Pixels sheet = compose_sheet(cells, 3, 1, {0, 0, 0, 255});
    ASSERT_EQ(sheet.width, 3u);
    ASSERT_EQ(sheet.height, 2u);
    const std::vector<std::uint8_t> want = {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255,
                                            0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    EXPECT_EQ(sheet.rgba, want);
}

TEST(ComposeSheet, CopiesEveryRowOfALargerCell) {
    render::Pixels cell = solid(2, {0, 0, 0, 255});
    // The offset is (row * width + column) * 4 bytes, here 12, the red byte of the last pixel.
    cell.rgba[(1 * 2 + 1) * 4] = 200; // bottom right pixel
    const render::Pixels cells[] = {solid(2, {9, 9, 9, 255}), cell};
    const render::Pixels sheet = compose_sheet(cells, 2, 2, {0, 0, 0, 255});
    ASSERT_EQ(sheet.width, 4u);
    ASSERT_EQ(sheet.height, 2u);
    // The second cell starts at x = 2, so its pixel (1, 1) is (3, 1) on the sheet. The next two
    // checks make sure its neighbours kept their own values.
    EXPECT_EQ(sheet.at(3, 1)[0], 200);
    EXPECT_EQ(sheet.at(2, 1)[0], 0);
    EXPECT_EQ(sheet.at(1, 1)[0], 9);
}

TEST(CellCoverage, CountsPixelsThatDifferFromTheBackgroundBeyondTheTolerance) {
    const Rgba bg{40, 40, 40, 255};
    render::Pixels sheet = solid(4, bg); // two by two cells of 2 px
    // Cell (1, 0): one pixel barely off (noise), one clearly drawn.
    sheet.rgba[(0 * 4 + 2) * 4 + 1] = 45;
    // 120 is 80 away from the background and counts, while the 45 above is only 5 away, within the
    // tolerance of 6. That makes 1 pixel of 4, or 0.25.
    sheet.rgba[(1 * 4 + 3) * 4 + 2] = 120;
    // Cell (0, 1): all four drawn in different channels.
    for (const auto [x, y, ch] : {std::array{0, 2, 0}, {1, 2, 1}, {0, 3, 2}, {1, 3, 0}})
        sheet.rgba[(std::size_t(y) * 4 + std::size_t(x)) * 4 + std::size_t(ch)] = 0;
    // `cell` holds pixel positions, not column and row: {2, 0} is the second cell of the first
    // row. {3, 3} would reach pixel 5 of 4, so its coverage is 0.
    struct Case {
        CellRect cell;
        float want;
    } cases[] = {
        {{0, 0}, 0.0f}, {{2, 0}, 0.25f}, {{0, 2}, 1.0f}, {{2, 2}, 0.0f}, {{3, 3}, 0.0f} /* off sheet */};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(cell_coverage(sheet, c.cell, 2, bg, 6), c.want) << c.cell.x << "," << c.cell.y;
}

TEST(CellRect, WalksRowsOfTheGivenWidth) {
    EXPECT_EQ(cell_rect(0, 5, 192).x, 0u);
    EXPECT_EQ(cell_rect(4, 5, 192).x, 768u);
    EXPECT_EQ(cell_rect(5, 5, 192).x, 0u);
    EXPECT_EQ(cell_rect(5, 5, 192).y, 192u);
    // 13 is 2 * 5 + 3, so the cell is in the third row, at 2 * 192.
    EXPECT_EQ(cell_rect(13, 5, 192).y, 384u);
}

} // namespace
} // namespace velmora::contact_sheet
