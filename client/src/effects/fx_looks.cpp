/*
 * Decides what an effect event looks like, without touching any entity. An attack can yield both a
 * swing and a number, while heals and experience yield a number alone. Positions are checked for
 * finiteness before the ground height is looked up, and an event that fails the check gives
 * nothing.
 */
#include "effects/fx_looks.hpp"

#include "map/map_queries.hpp"

#include <cmath>
#include <string>
#include <variant>

namespace velmora::client {
namespace {

constexpr ui::Color DAMAGE_COLOR = ui::Color::rgba(1.0f, 1.0f, 1.0f);
constexpr ui::Color HEAL_COLOR = ui::Color::rgba(0.2f, 0.9f, 0.2f);
constexpr ui::Color XP_COLOR = ui::Color::rgba(0.8f, 0.3f, 1.0f);
constexpr float DAMAGE_FONT = 20.0f;
constexpr float GAIN_FONT = 18.0f;

bool finite(const proto::GroundPos& p) {
    return std::isfinite(p.x) && std::isfinite(p.z);
}

// A gain with its one sign: "+12", and "-12" for a loss the server reports as a negative gain.
std::string gain_text(std::int32_t amount) {
    // Zero takes the plus branch and reads "+0"; a negative value already carries its sign from
    // to_string.
    return amount < 0 ? std::to_string(amount) : "+" + std::to_string(amount);
}

// Callers check `p` with finite() first, since its coordinates go straight into the map lookup.
glm::vec3 above_ground(const proto::GroundPos& p, float height) {
    return {p.x, map::height_at(p.x, p.z) + height, p.z};
}

} // namespace

// Both ends must be finite, because the target gives the heading. A target straight along +z from
// the attacker gives atan2(1, 0), a quarter turn.
std::optional<SwingStart> swing_start(const FxEvent& event) {
    const auto* swing = std::get_if<FxEvent::Swing>(&event.kind);
    if (swing == nullptr || !finite(swing->attacker_pos) || !finite(swing->target_pos)) {
        return std::nullopt;
    }
    const proto::GroundPos& from = swing->attacker_pos;
    const proto::GroundPos& to = swing->target_pos;
    // The difference of two finite floats may overflow to infinity; atan2 still gives a heading.
    return SwingStart{above_ground(from, SWING_HEIGHT), std::atan2(to.z - from.z, to.x - from.x)};
}

std::optional<NumberLook> number_look(const FxEvent& event) {
    // std::to_string takes every 32-bit value, INT32_MIN included, without arithmetic on it.
    struct Look {
        std::optional<NumberLook> operator()(const FxEvent::Swing& s) const {
            // An attack without damage loses only its number; swing_start does not look at the
            // damage.
            if (s.damage < 1 || !finite(s.target_pos)) {
                return std::nullopt;
            }
            return NumberLook{std::to_string(s.damage), DAMAGE_FONT, DAMAGE_COLOR,
                              above_ground(s.target_pos, NUMBER_HEIGHT)};
        }
        std::optional<NumberLook> operator()(const FxEvent::Heal& h) const {
            if (!finite(h.pos)) {
                return std::nullopt;
            }
            return NumberLook{gain_text(h.amount), GAIN_FONT, HEAL_COLOR, above_ground(h.pos, NUMBER_HEIGHT)};
        }
        std::optional<NumberLook> operator()(const FxEvent::Xp& x) const {
            if (!finite(x.pos)) {
                return std::nullopt;
            }
            // Starts 0.4 units higher than damage and heal numbers, so two that appear together at
            // one point do not begin on top of each other.
            return NumberLook{gain_text(x.amount) + " XP", GAIN_FONT, XP_COLOR,
                              above_ground(x.pos, XP_NUMBER_HEIGHT)};
        }
    };
    // std::visit needs an overload for each alternative, so a new event kind does not compile
    // until Look handles it.
    return std::visit(Look{}, event.kind);
}

} // namespace velmora::client
