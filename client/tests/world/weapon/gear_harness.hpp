#pragma once
// A headless app with the gear systems, character-like figures built in code from named nodes,
// and helpers to find the gear hung on them.
#include "state/state.hpp"
#include "world/entities/gear_attach.hpp"
#include "world/weapon/gear_components.hpp"
#include "world/weapon/gear_systems.hpp"

#include <velmora/app/app.hpp>
#include <velmora/app/log.hpp>
#include <velmora/asset/asset_plugin.hpp>
#include <velmora/asset/asset_server.hpp>
#include <velmora/ecs/hierarchy.hpp>
#include <velmora/scene/gltf_scene.hpp>
#include <velmora/scene/scene_plugin.hpp>
#include <velmora/scene/transform.hpp>

#include <spdlog/sinks/ringbuffer_sink.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace velmora::client::testing {

// Collects what the world's logger writes while it lives.
class WorldLogCapture {
  public:
    WorldLogCapture()
        : logger_(log::logger("client::world")),
          sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(256)) {
        logger_->sinks().push_back(sink_);
        level_ = logger_->level();
        logger_->set_level(spdlog::level::info);
    }
    ~WorldLogCapture() {
        logger_->set_level(level_);
        auto& sinks = logger_->sinks();
        sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
    }
    WorldLogCapture(const WorldLogCapture&) = delete;
    WorldLogCapture& operator=(const WorldLogCapture&) = delete;

    [[nodiscard]] std::size_t count(const std::string& text) const {
        const auto lines = sink_->last_formatted();
        return static_cast<std::size_t>(
            std::count_if(lines.begin(), lines.end(),
                          [&](const std::string& line) { return line.find(text) != std::string::npos; }));
    }

  private:
    std::shared_ptr<spdlog::logger> logger_;
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
    spdlog::level::level_enum level_ = spdlog::level::info;
};

// The bones of a figure built by `GearApp::figure`, by name.
using Bones = std::map<std::string, Entity>;

// Which bones a figure has.
struct FigureShape {
    bool hips = true;       // without hips the leg pivots hang from the root
    bool own_shield = true; // "shield" with "shield_rim" and "shield_boss" on the left arm
};

class GearApp {
  public:
    // Gear models are requested from an asset folder that has none; without `AssetPlugin` the
    // requests never finish, so gear entities simply stay without a scene.
    explicit GearApp(AppState state = AppState::Game) {
        set_up(state);
        app.insert_resource(AssetServer(::testing::TempDir() + "velmora-gear-no-assets"));
        add_gear_systems(app);
    }
    // Loads for real from `asset_dir` and spawns the scenes that load, as the game does.
    GearApp(AppState state, const std::string& asset_dir) {
        set_up(state);
        app.add_plugins(AssetPlugin{asset_dir}, ScenePlugin{});
        add_gear_systems(app);
    }

    AssetServer& assets() { return *app.world().resource_mut<AssetServer>(); }
    // Runs frames until every requested asset has been handed over (or the time is up).
    bool settle(std::chrono::seconds limit = std::chrono::seconds(30)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            app.update();
            if (assets().pending() == 0) {
                app.update(); // the last results spawn their scenes in this frame
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    void set_up(AppState state) {
        app.set_strict(true);
        app.insert_resource(ManualTimeStep{1.0 / 60.0});
        app.init_state(state).init_resource<WorldState>();
    }

    World& world() { return app.world(); }
    void update(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            app.update();
        }
    }

    Entity node(const std::string& name, Entity parent) {
        const Entity e = world().spawn(Name{name}, Transform{}, GlobalTransform{}, Visibility::Inherited,
                                       InheritedVisibility{});
        world().set_parent(e, parent);
        return e;
    }

    // A root with `GearAttach` and no nodes yet (its scene not instantiated).
    Entity bare_root() {
        return world().spawn(GearAttach{}, Transform{}, GlobalTransform{}, Visibility::Inherited,
                             InheritedVisibility{});
    }

    // The character rig under `root`: an unnamed scene node, then
    // hips > spine_pivot > neck, shoulder_l > hand_l, shoulder_r > hand_r; hips > leg pivots.
    Bones build_rig(Entity root, FigureShape shape = {}) {
        Bones b;
        const Entity scene =
            world().spawn(Transform{}, GlobalTransform{}, Visibility::Inherited, InheritedVisibility{});
        world().set_parent(scene, root);
        const Entity body = node("body", scene);
        const Entity legs_parent = shape.hips ? (b["hips"] = node("hips", body)) : body;
        b["spine_pivot"] = node("spine_pivot", shape.hips ? b["hips"] : body);
        b["neck"] = node("neck", b["spine_pivot"]);
        b["shoulder_l"] = node("shoulder_l", b["spine_pivot"]);
        b["shoulder_r"] = node("shoulder_r", b["spine_pivot"]);
        b["hand_l"] = node("hand_l", b["shoulder_l"]);
        b["hand_r"] = node("hand_r", b["shoulder_r"]);
        b["leg_l_pivot"] = node("leg_l_pivot", legs_parent);
        b["leg_r_pivot"] = node("leg_r_pivot", legs_parent);
        if (shape.own_shield) {
            b["shield"] = node("shield", b["shoulder_l"]);
            b["shield_rim"] = node("shield_rim", b["shield"]);
            b["shield_boss"] = node("shield_boss", b["shield"]);
        }
        return b;
    }

    // A preview-style figure showing `equipment`.
    Entity figure(proto::EquipmentMap equipment, Bones* bones = nullptr, FigureShape shape = {}) {
        const Entity root = bare_root();
        world().insert(root, PreviewEquipment{std::move(equipment)});
        Bones b = build_rig(root, shape);
        if (bones != nullptr) {
            *bones = std::move(b);
        }
        return root;
    }

    void equip(Entity figure, proto::EquipmentMap equipment) {
        world().get_mut<PreviewEquipment>(figure)->items = std::move(equipment);
    }

    Entity parent_of(Entity e) {
        const Parent* p = world().get<Parent>(e);
        return p != nullptr ? p->entity : Entity{};
    }

    bool is_below(Entity e, Entity root) {
        for (Entity at = parent_of(e); !at.is_null(); at = parent_of(at)) {
            if (at == root) {
                return true;
            }
        }
        return false;
    }

    // The gear entities carrying `Marker` below `root`.
    template <class Marker>
    std::vector<Entity> gear_of(Entity root) {
        std::vector<Entity> found;
        for (auto [e, marker] : query<Entity, const Marker&>(world())) {
            if (is_below(e, root)) {
                found.push_back(e);
            }
        }
        return found;
    }

    std::string scene_path(Entity e) {
        const SceneRoot* root = world().get<SceneRoot>(e);
        return root != nullptr ? root->scene.path() : std::string("<none>");
    }

    App app;
};

inline void expect_transform_near(const Transform& got, const Transform& want) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(got.translation[i], want.translation[i], 1e-5f) << "translation " << i;
        EXPECT_NEAR(got.scale[i], want.scale[i], 1e-5f) << "scale " << i;
    }
    // q and -q are the same rotation.
    const float dot = std::abs(glm::dot(got.rotation, want.rotation));
    EXPECT_NEAR(dot, 1.0f, 1e-5f) << "rotation";
}

} // namespace velmora::client::testing
