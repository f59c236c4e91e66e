/*
 * Turns the held walking keys into a ground direction and sends it only when it differs from the
 * last one stored. Turning the camera with a key held therefore sends a new direction too.
 */
#include "world/input/movement_input.hpp"

#include "world/input/walk_direction.hpp"

namespace velmora::client {

void movement_input(Res<ButtonInput<KeyCode>> keys, Res<KeyboardCaptured> captured, Res<CameraOffset> offset,
                    ResMut<MoveInput> last, ResMut<NetClient> net) {
    const proto::GroundPos wanted =
        captured->captured ? proto::GroundPos{} : walk_direction(held_walk_keys(*keys), offset->value);
    const MoveInput next{wanted.x, wanted.z};
    if (last.get() == next) {
        return;
    }
    *last = next;
    (void)send_message(*net, proto::ClientMessage::Move{wanted});
}

} // namespace velmora::client
