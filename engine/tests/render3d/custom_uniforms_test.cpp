/*
 * Packs uniform data of four lengths into an 8-byte block and checks both the returned flag and
 * each byte of the block.
 */
#include "custom_uniforms.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <vector>

namespace velmora {
namespace {

using render::scene3d::pack_custom_uniforms;

TEST(CustomUniforms, PacksTheBytesAndZeroesTheRestOfTheBlock) {
    struct Case {
        const char* name;
        std::vector<std::byte> uniforms;
        bool fits;
    };
    const Case cases[] = {
        {"none (an empty vector has no storage)", {}, true},
        {"three bytes", {std::byte{1}, std::byte{2}, std::byte{3}}, true},
        {"exactly the block", std::vector<std::byte>(8, std::byte{5}), true},
        {"one byte too many", std::vector<std::byte>(9, std::byte{6}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::array<std::byte, 8> block;
        block.fill(std::byte{0xEE}); // what the previous frame left there
        EXPECT_EQ(pack_custom_uniforms(c.uniforms, block), c.fits);
        for (std::size_t i = 0; i < block.size(); ++i) {
            // Data that fits is followed by zeros: three bytes give 1, 2, 3 and five zeros, with
            // nothing left of the previous frame. Nine bytes do not fit, and the refusal must
            // leave all eight bytes at 0xEE instead of a half-written block.
            const std::byte want = !c.fits                 ? std::byte{0xEE}
                                   : i < c.uniforms.size() ? c.uniforms[i]
                                                           : std::byte{0};
            EXPECT_EQ(block[i], want) << "byte " << i;
        }
    }
}

} // namespace
} // namespace velmora
