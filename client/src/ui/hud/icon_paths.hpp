#pragma once
// Pictures for HUD image nodes named by file: a node carrying `IconPath` shows that file once it has
// been loaded and handed to the GPU. Each file is requested once per run, however many nodes show it.
#include "ui/widgets/ui_nodes.hpp"

#include <velmora/app/app.hpp>
#include <velmora/asset/asset_server.hpp>
#include <velmora/render/render_plugin.hpp>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace velmora::client {

// The picture file an image node shows, relative to the asset folder ("textures/gui/Chest.png").
struct IconPath {
    std::string path;
};

// The item picture file of an item model name: "textures/items/{model}.png".
[[nodiscard]] std::string item_icon_path(std::string_view model);

// Makes a UI texture of a decoded image; none when the GPU refuses it.
using IconUpload = std::function<std::optional<render::ImageHandle>(const Image&)>;

// Resource: every icon file asked for, with its load and its texture once made.
class IconCache {
  public:
    // The texture of `path` when it is ready, else none. The first call for a path requests the
    // file; a file that fails to load or upload stays none for the rest of the run.
    [[nodiscard]] std::optional<render::ImageHandle> resolve(std::string_view path, AssetServer& assets,
                                                             const IconUpload& upload);
    // How many distinct files have been requested.
    [[nodiscard]] std::size_t requested() const { return entries_.size(); }

  private:
    struct Entry {
        Handle<Image> image;
        std::optional<render::ImageHandle> texture;
        bool failed = false;
    };
    std::unordered_map<std::string, Entry> entries_;
};

// Gives every image node with an `IconPath` the texture of its file once that is ready; a node is
// written only when its picture differs, so changing a node's `IconPath` changes its picture.
void apply_icon_paths(Query<Mut<ImageNode>, const IconPath&> nodes, ResMut<IconCache> cache,
                      Opt<ResMut<AssetServer>> assets, Opt<ResMut<Renderer>> renderer);

} // namespace velmora::client
