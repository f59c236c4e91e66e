/*
 * Formats grips in two ways: short signed numbers for display, and three-decimal source fragments
 * for the clipboard, where the held and worn forms share one literal builder.
 */
#include "ui/hud/grips/grip_texts.hpp"

#include <fmt/format.h>

namespace velmora::client {
namespace {

// The source form of a vector in the grip tables, numbers with three decimals.
std::string vector_literal(const glm::vec3& v) {
    return fmt::format("glm::vec3({:.3f}, {:.3f}, {:.3f})", v.x, v.y, v.z);
}

std::string grip_literal(const Grip& grip) {
    // Doubled braces print as single ones. The trailing comma lets the literal stand as a list
    // entry.
    return fmt::format("Grip{{.t = {}, .r = {}, .s = {:.3f}}},", vector_literal(grip.t),
                       vector_literal(grip.r), grip.s);
}

} // namespace

std::string grip_value_text(float value) {
    // The sign is kept after rounding, so -0.001 shows as "-0.00".
    return fmt::format("{:+.2f}", value);
}

std::string grip_summary_text(const Grip& grip) {
    return fmt::format("T=({:+.2f},{:+.2f},{:+.2f})\nR=({:+.2f},{:+.2f},{:+.2f})\nS={:.2f}", grip.t.x,
                       grip.t.y, grip.t.z, grip.r.x, grip.r.y, grip.r.z, grip.s);
}

std::string fields_copy_text(const Grip& grip) {
    return fmt::format("t: {},\nr: {},\ns: {:.3f},", vector_literal(grip.t), vector_literal(grip.r), grip.s);
}

std::string held_copy_text(std::string_view item, std::string_view key, const Grip& grip) {
    return fmt::format("(\n    // {}\n    std::string(\"{}\"),\n    {}\n),", item, key, grip_literal(grip));
}

std::string worn_copy_text(std::string_view item, const Grip& grip) {
    return fmt::format("// {}\n{}", item, grip_literal(grip));
}

} // namespace velmora::client
