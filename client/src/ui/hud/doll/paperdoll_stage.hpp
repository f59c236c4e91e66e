#pragma once
// The paperdoll of the Player window: a small stage far outside the map (light, camera, a copy of
// the own character's body in its gear) that draws into an image the window shows.
#include "proto/records.hpp"

#include <velmora/ecs/entity.hpp>
#include <velmora/render/texture_store.hpp>

#include <glm/glm.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace velmora::client {

// The window's image node that shows the stage; it takes the pointer for turning and zooming.
struct PaperdollImage {};
// On each stage entity: light, camera, model.
struct PaperdollEntity {};

inline constexpr std::uint32_t PAPERDOLL_IMAGE_WIDTH = 240;
inline constexpr std::uint32_t PAPERDOLL_IMAGE_HEIGHT = 320;
inline constexpr glm::vec3 PAPERDOLL_MODEL_AT{-600.0f, 0.0f, -600.0f};
inline constexpr glm::vec3 PAPERDOLL_LIGHT_AT{-596.0f, 8.0f, -594.0f};

// Where the doll camera looks from: its angle around the model, distance and height offset.
struct DollView {
    float view_yaw = 3.1415927f;
    float view_distance = 3.6f;
    float view_height = 0.0f;
    bool operator==(const DollView&) const = default;
};

// The pointer's hold on the view: the drags in progress with the cursor at their last frame, and
// the view they move. A base of the stage resource, so that the pointer maths works on it alone.
struct DollControl : DollView {
    bool left_drag = false;
    glm::vec2 left_last{0.0f};
    bool right_drag = false;
    glm::vec2 right_last{0.0f};
    bool operator==(const DollControl&) const = default;
};

// Resource: the stage while the Player window is open, and the drags and the view (the bases),
// which outlive it.
struct PaperdollStage : DollControl {
    std::string model_class;                        // the class the model was built for
    std::optional<render::ImageHandle> stage_image; // none: no stage
    std::optional<Entity> stage_camera;
    std::optional<Entity> stage_model;
    std::optional<Entity> stage_light;
    std::optional<proto::EquipmentMap> dressed_equipment; // what the model was last given
    bool image_failed = false; // the renderer refused the image; not tried again until the window closes
};

} // namespace velmora::client
