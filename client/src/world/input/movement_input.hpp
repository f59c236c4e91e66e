#pragma once
// Walking: the movement keys become a `Move` request whenever the wanted direction changes.
#include "net/net.hpp"
#include "world/camera_offset.hpp"
#include "world/input/input_resources.hpp"

#include <velmora/app/app.hpp>
#include <velmora/platform/input.hpp>

namespace velmora::client {

// Sends `Move` with the held keys' direction relative to the camera when it differs from
// `MoveInput`, and stores it there. While a text field holds the keyboard the keys are not
// walked: a walk in progress is stopped once with (0, 0).
void movement_input(Res<ButtonInput<KeyCode>> keys, Res<KeyboardCaptured> captured, Res<CameraOffset> offset,
                    ResMut<MoveInput> last, ResMut<NetClient> net);

} // namespace velmora::client
