#pragma once
// The program's own assembly, headless, reading the build's assets, in a small window with no
// minimum size: what the tests of whole screens, windows and stages on the software driver run.
#include "options/options.hpp"
#include "startup/app_setup.hpp"
#include "startup/startup.hpp"
#include "state/state.hpp"

#include <velmora/app/app.hpp>

#include <cstdint>
#include <string>
#include <utility>

namespace velmora::client::testing {

inline void assemble_headless_client(App& app, std::uint32_t width = 640, std::uint32_t height = 480) {
    app.set_strict(true);
    ClientSetup setup;
    setup.window = window_settings(build_id(), Options{});
    setup.window.width = width;
    setup.window.height = height;
    setup.window.min_width = 0;
    setup.window.min_height = 0;
    setup.asset_dir = VELMORA_TEST_ASSET_DIR;
    setup.headless = true;
    assemble_client(app, std::move(setup));
}

// Logs in as "ann" playing "Hero" and puts that character, of `class_name` with 40 of 40 health,
// into the world snapshot.
inline void add_own_hero(App& app, std::string class_name) {
    Session& session = *app.world().resource_mut<Session>();
    session.account_name = "ann";
    session.character_name = "Hero";
    proto::CharacterSnapshot hero;
    hero.id = character_key(session);
    hero.account = "ann";
    hero.name = "Hero";
    hero.class_name = std::move(class_name);
    hero.pos = {158.5f, 498.5f};
    hero.hp = hero.max_hp = 40;
    WorldState& world = *app.world().resource_mut<WorldState>();
    world.snapshot.characters.insert_or_assign(hero.id, hero);
    world.received = true;
}

} // namespace velmora::client::testing
