/*
 * Registers the server as a resource, and a system in the `First` schedule that runs its `update`.
 */
#include <velmora/asset/asset_plugin.hpp>

namespace velmora {
namespace {

void asset_update_system(ResMut<AssetServer> server) {
    server->update();
}

} // namespace

void AssetPlugin::build(App& app) const {
    app.insert_resource(AssetServer(root, loader_threads));
    app.add_systems(First, system("asset_update_system", asset_update_system));
}

} // namespace velmora
