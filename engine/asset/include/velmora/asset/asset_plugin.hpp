#pragma once

#include <velmora/app/app.hpp>
#include <velmora/asset/asset_server.hpp>

#include <filesystem>

namespace velmora {

// Adds the `AssetServer` resource for `root` and applies finished loads at the start of every
// frame, so that systems of the frame see them.
struct AssetPlugin {
    std::filesystem::path root = "assets";
    unsigned loader_threads = 2;
    void build(App& app) const;
};

} // namespace velmora
