#pragma once
// Turns the menu states into screens: one enter system that builds each screen, its update
// systems while the state is current, and the exit systems that tear it down.
#include <velmora/app/app.hpp>

namespace velmora::client {

struct ScreensPlugin {
    void build(App& app) const;
};

} // namespace velmora::client
