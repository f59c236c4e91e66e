#pragma once

namespace velmora::client {

// Present on a figure while it holds a two-handed weapon; its stance and clips follow it.
struct TwoHanded {};

} // namespace velmora::client
