/*
 * Registers the toon conversion with the app: the shader is requested first, so that the
 * `ToonShader` resource is inserted with its handle already filled in.
 */
#include "world/toon/toon_plugin.hpp"

#include "state/frame_sets.hpp"
#include "state/state.hpp"
#include "world/toon/toonify.hpp"

#include <velmora/asset/asset_server.hpp>

namespace velmora::client {

void ToonPlugin::build(App& app) const {
    configure_frame_sets(app);
    // Without an asset server (bare test apps) the shader stays unset and nothing is converted.
    ToonShader shader;
    if (auto* server = app.world().resource_mut<AssetServer>()) {
        shader.fragment = server->load_shader(toon_shader_path);
    }
    // The run condition takes the state as optional: in an app without `AppState` it is false and
    // `toonify` does not run.
    app.init_resource<Assets<CustomMaterial>>()
        .insert_resource(std::move(shader))
        .init_resource<ToonCache>()
        .add_systems(
            Update, VELMORA_SYSTEM(toonify), in_set(FrameSet::World),
            run_if([](Opt<Res<State<AppState>>> state) { return state && toon_state((*state)->get()); }))
        .add_systems(OnExit(AppState::Game), VELMORA_SYSTEM(clear_toon_cache));
}

} // namespace velmora::client
