#pragma once
// The town square that the in-world end-to-end tests play in: the own warrior "Hero" of account
// "ann", another character, two monsters, a vendor, a corpse and a house, and where things in it
// show on the 1920 x 1080 screen while the camera follows the own character.
#include "proto/server_message.hpp"

#include <velmora/script_server/script.hpp>

#include <glm/vec2.hpp>

#include <cstdint>
#include <string>

namespace velmora::client::testing {

inline constexpr int kScreenWidth = 1920;
inline constexpr int kScreenHeight = 1080;

// Where the own character stands when the world opens.
inline constexpr proto::GroundPos kStart{158.5f, 498.5f};
inline constexpr std::uint32_t kMonster = 4242;
inline constexpr char kVendorId[] = "vendor_weapons";
inline constexpr proto::GroundPos kVendorAt{151.0f, 497.5f};
inline constexpr std::uint32_t kCorpseId = 88;
inline constexpr proto::GroundPos kCorpseAt{155.0f, 499.5f};

[[nodiscard]] proto::CharacterSnapshot character(const std::string& account, const std::string& name,
                                                 const std::string& class_name, proto::GroundPos at,
                                                 proto::GroundPos walking = {});

// The whole square with the own warrior at `own`, walking along `walking`.
[[nodiscard]] proto::WorldSnapshot square(proto::GroundPos own, proto::GroundPos walking);

// The automatic login of "ann:pw-9x:Hero" up to the first snapshot of the square with the own
// character at kStart.
[[nodiscard]] script::Script enter_square();

// Where a thing standing at `thing` shows on the screen while the camera follows the own character
// standing at `own`.
[[nodiscard]] glm::vec2 shown_on_screen(proto::GroundPos own, proto::GroundPos thing);

} // namespace velmora::client::testing
