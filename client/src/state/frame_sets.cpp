/*
 * Fixes the order in which the client's systems run within `Update`, and gives each set and step a
 * printable name. The names are string literals, so callers may keep the pointers and must not
 * free them.
 */
#include "state/frame_sets.hpp"

namespace velmora::client {

const char* set_name(FrameSet set) {
    switch (set) {
    case FrameSet::Input:
        return "FrameSet::Input";
    case FrameSet::Network:
        return "FrameSet::Network";
    case FrameSet::Screens:
        return "FrameSet::Screens";
    case FrameSet::World:
        return "FrameSet::World";
    case FrameSet::Hud:
        return "FrameSet::Hud";
    case FrameSet::Effects:
        return "FrameSet::Effects";
    case FrameSet::Dev:
        return "FrameSet::Dev";
    }
    // Reached only by a value outside the enumerators. Leaving out a default case lets the
    // compiler warn when a new enumerator has no name here.
    return "FrameSet::?";
}

const char* set_name(NetworkStep step) {
    switch (step) {
    case NetworkStep::Poll:
        return "NetworkStep::Poll";
    case NetworkStep::Connect:
        return "NetworkStep::Connect";
    case NetworkStep::Dispatch:
        return "NetworkStep::Dispatch";
    }
    return "NetworkStep::?";
}

const char* set_name(HudStep step) {
    switch (step) {
    case HudStep::Chat:
        return "HudStep::Chat";
    case HudStep::Focus:
        return "HudStep::Focus";
    case HudStep::Input:
        return "HudStep::Input";
    }
    return "HudStep::?";
}

void configure_frame_sets(App& app) {
    // The argument order is the running order: moving Network behind World, for example, would
    // make the world work with the previous frame's messages.
    app.configure_sets(Update, FrameSet::Input, FrameSet::Network, FrameSet::Screens, FrameSet::World,
                       FrameSet::Hud, FrameSet::Effects, FrameSet::Dev)
        .configure_sets(Update, NetworkStep::Poll, NetworkStep::Connect, NetworkStep::Dispatch)
        .configure_sets(Update, HudStep::Chat, HudStep::Focus, HudStep::Input);
}

} // namespace velmora::client
