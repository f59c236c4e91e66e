/*
 * Scans a SPIR-V module's instructions once, remembering each id decorated with the wanted
 * location and answering true at the first Input variable whose id was remembered.
 */
#include "shader_inputs.hpp"

#include <algorithm>
#include <vector>

namespace velmora::render::scene3d {
namespace {

constexpr std::uint32_t kMagic = 0x07230203;
constexpr std::size_t kHeaderWords = 5;
constexpr std::uint32_t kOpVariable = 59;
constexpr std::uint32_t kOpDecorate = 71;
constexpr std::uint32_t kDecorationLocation = 30;
constexpr std::uint32_t kStorageClassInput = 1;

} // namespace

bool spirv_reads_input_location(std::span<const std::uint32_t> spirv, std::uint32_t location) {
    if (spirv.size() < kHeaderWords || spirv[0] != kMagic) {
        return false;
    }
    // Decorations come before the variables they decorate in a module.
    std::vector<std::uint32_t> at_location;
    for (std::size_t i = kHeaderWords; i < spirv.size();) {
        const std::uint32_t words = spirv[i] >> 16;
        const std::uint32_t opcode = spirv[i] & 0xFFFF;
        // A word count of zero would never advance the loop, and one running past the end would
        // let the operand reads below leave the span.
        if (words == 0 || words > spirv.size() - i) {
            return false;
        }
        // Operands follow the opcode word: target id, decoration, then its value, so reading the
        // location at i + 3 needs at least four words.
        if (opcode == kOpDecorate && words >= 4 && spirv[i + 2] == kDecorationLocation &&
            spirv[i + 3] == location) {
            at_location.push_back(spirv[i + 1]);
        } else if (opcode == kOpVariable && words >= 4 && spirv[i + 3] == kStorageClassInput &&
                   std::find(at_location.begin(), at_location.end(), spirv[i + 2]) != at_location.end()) {
            return true;
        }
        i += words;
    }
    return false;
}

} // namespace velmora::render::scene3d
