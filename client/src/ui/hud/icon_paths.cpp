/*
 * Turns picture file names into GPU textures, spread over as many frames as the loads take. On
 * each run `apply_icon_paths` asks the cache for the texture of every node's path; the cache
 * starts the load on a path's first request, polls it on later ones and uploads the pixels when
 * they arrive. An entry ends either with a texture or marked failed, and both ends are final.
 */
#include "ui/hud/icon_paths.hpp"

#include <velmora/app/log.hpp>

#include <span>

namespace velmora::client {

std::string item_icon_path(std::string_view model) {
    std::string path = "textures/items/";
    path += model;
    path += ".png";
    return path;
}

std::optional<render::ImageHandle> IconCache::resolve(std::string_view path, AssetServer& assets,
                                                      const IconUpload& upload) {
    auto it = entries_.find(std::string(path));
    if (it == entries_.end()) {
        it = entries_.emplace(std::string(path), Entry{assets.load_image(path), std::nullopt, false}).first;
    }
    Entry& entry = it->second;
    // Settled entries stop here, so neither the load nor the upload is tried a second time.
    if (entry.texture || entry.failed) {
        return entry.texture;
    }
    if (entry.image.is_failed()) {
        entry.failed = true; // the loader has logged why
        return std::nullopt;
    }
    const Image* image = entry.image.get();
    if (image == nullptr) {
        return std::nullopt; // still loading
    }
    entry.texture = upload(*image);
    if (!entry.texture) {
        // Marking the entry also keeps the warning below to one per file.
        entry.failed = true;
        static const auto logger = log::logger("client::ui::hud");
        logger->warn("icon '{}' could not be made into a texture", path);
    }
    // `image` points at what this handle refers to, so it must not be used past this line.
    entry.image = {}; // the pixels live on the GPU now, or nowhere
    return entry.texture;
}

void apply_icon_paths(Query<Mut<ImageNode>, const IconPath&> nodes, ResMut<IconCache> cache,
                      Opt<ResMut<AssetServer>> assets, Opt<ResMut<Renderer>> renderer) {
    if (!assets || !renderer) {
        return; // without a loader or a GPU no icon can be shown
    }
    Renderer& gpu = **renderer;
    const IconUpload upload = [&gpu](const Image& image) -> std::optional<render::ImageHandle> {
        auto texture =
            gpu.create_texture(image.width, image.height, std::span<const std::uint8_t>(image.rgba8));
        if (!texture) {
            return std::nullopt;
        }
        return texture.value();
    };
    AssetServer& server = **assets;
    nodes.each([&](Mut<ImageNode> node, const IconPath& icon) {
        const std::optional<render::ImageHandle> texture = cache->resolve(icon.path, server, upload);
        // While a newly set path is still loading, the empty handle takes the old picture off the
        // node.
        const render::ImageHandle wanted = texture.value_or(render::ImageHandle{});
        if (!(node.get().image == wanted)) {
            node->image = wanted;
        }
    });
}

} // namespace velmora::client
