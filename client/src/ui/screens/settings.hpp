#pragma once
// The settings screen: fullscreen, vertical sync and the frame limit.
#include "options/options.hpp"
#include "state/state.hpp"
#include "ui/widgets/kit.hpp"

#include <velmora/app/app.hpp>
#include <velmora/platform/window.hpp>

#include <cstdint>
#include <string>

namespace velmora::client {

inline constexpr std::uint32_t FRAME_LIMIT_STEP = 10;
inline constexpr std::uint32_t FRAME_LIMIT_MIN = 30;
inline constexpr std::uint32_t FRAME_LIMIT_MAX = 360;

// One press of "-": ten less, never below the minimum. Stored limits of any size are safe.
[[nodiscard]] std::uint32_t frame_limit_down(std::uint32_t limit);
// One press of "+": ten more, never above the maximum.
[[nodiscard]] std::uint32_t frame_limit_up(std::uint32_t limit);

// Marks the frame-limit text.
struct SettingsValuesText {};

[[nodiscard]] std::string fullscreen_label(bool on);
[[nodiscard]] std::string vsync_label(bool on);
[[nodiscard]] std::string frame_limit_label(std::uint32_t limit);

// Puts the display settings on the window: borderless fullscreen or windowed, vsync or not.
void apply_display_options(const Options& options, Window& window);

void setup_settings(Commands commands, Res<Options> options);
void update_settings(MenuButtonPresses buttons, ResMut<Options> options, Res<SettingsReturn> settings_return,
                     ResMut<NextState<AppState>> next, Opt<ResMut<Window>> window);
// Rewrites the button labels and the frame-limit text when the options changed.
void update_settings_labels(Res<Options> options,
                            Query<Mut<Text>, const Parent*, Has<SettingsValuesText>> texts,
                            Query<const MenuAction&, With<MenuButton>> buttons);

} // namespace velmora::client
