/*
 * Generates the game's models, textures and icons in memory and writes them below a folder.
 * build_asset_set pairs a relative path with the bytes from each generator and touches no disk.
 * write_asset_set then takes such a list, skips files whose content is already in place and
 * replaces the rest through a temporary file. Problems with single files are collected in the
 * report, so one failure does not stop the others.
 */
#include "asset_set.hpp"

#include <fstream>
#include <iterator>
#include <system_error>

#include "catalog.hpp"
#include "models.hpp"
#include "textures.hpp"

namespace velmora::assetgen {

namespace {

// Takes both values by copy and moves them on, so a generator's temporary buffer reaches the list
// without being duplicated.
void add(std::vector<AssetFile>& out, std::string path, std::vector<std::uint8_t> bytes) {
    out.push_back({std::move(path), std::move(bytes)});
}

std::string model_path(std::string_view stem) {
    return "models/" + std::string(stem) + ".glb";
}

// Compares sizes first, so a file of another length is not read. A missing or unreadable file
// counts as different, which leads to a fresh write.
bool same_content(const std::filesystem::path& p, const std::vector<std::uint8_t>& bytes) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(p, ec) || std::filesystem::file_size(p, ec) != bytes.size() || ec)
        return false;
    std::ifstream in(p, std::ios::binary);
    std::vector<std::uint8_t> old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that could not be opened leaves the stream failed without end-of-file, so it is not
    // mistaken for an empty one.
    return in.good() || in.eof() ? old == bytes : false;
}

} // namespace

std::vector<AssetFile> build_asset_set() {
    std::vector<AssetFile> out;
    add(out, model_path("player"), class_display("Warrior"));
    add(out, model_path("rogue"), class_display("Rogue"));
    add(out, model_path("priest"), class_display("Priest"));
    add(out, model_path("body_warrior"), class_body("Warrior"));
    add(out, model_path("body_rogue"), class_body("Rogue"));
    add(out, model_path("body_priest"), class_body("Priest"));
    for (std::string_view mob : kMobModels)
        add(out, model_path(mob), mob_model(mob));
    add(out, model_path("vendor"), npc_model("vendor"));
    for (std::string_view vendor : kVendorVariants)
        add(out, model_path(vendor), npc_model(vendor));
    add(out, model_path("timberwick"), npc_model("timberwick"));
    add(out, model_path("campfire"), campfire_model());
    add(out, model_path("house_small"), house_small_model());
    add(out, model_path("chapel"), chapel_model());
    add(out, model_path("tavern"), tavern_model());
    add(out, model_path("tree"), tree_model());
    add(out, model_path("rock"), rock_model());

    const std::vector<CatalogItem> items = catalog_items();
    // Items without a slot get no model, but the icon loop further down still covers them.
    for (const CatalogItem& item : items)
        if (!item.slot.empty())
            add(out, "models/items/" + item.name + ".glb", gear_model(item));

    for (std::string_view name : kTerrainTextures)
        add(out, "textures/" + std::string(name) + ".png", terrain_texture(name));
    add(out, "textures/water.png", terrain_texture("water"));

    // Repeated icon names are not filtered out here; if the bytes are equal, write_asset_set skips
    // the second one.
    for (const CatalogItem& item : items)
        add(out, "textures/items/" + item.icon + ".png", item_icon(item.icon));
    for (std::string_view icon : kExtraItemIcons)
        add(out, "textures/items/" + std::string(icon) + ".png", item_icon(icon));
    for (std::string_view icon : kGuiIcons)
        add(out, "textures/gui/" + std::string(icon) + ".png", gui_icon(icon));
    return out;
}

// `written` counts only files that were replaced or created: with ten files of which nine are
// unchanged, it ends at 1.
WriteReport write_asset_set(const std::filesystem::path& root, const std::vector<AssetFile>& files) {
    WriteReport report;
    for (const AssetFile& file : files) {
        // An empty result is reported as an error, and a file already on disk from before is left
        // as it is.
        if (file.bytes.empty()) {
            report.errors.push_back(file.path + ": nothing was generated");
            continue;
        }
        const std::filesystem::path target = root / file.path;
        std::error_code ec;
        std::filesystem::create_directories(target.parent_path(), ec);
        if (ec) {
            report.errors.push_back(file.path + ": " + ec.message());
            continue;
        }
        // Leaving an unchanged file alone also keeps its modification time.
        if (same_content(target, file.bytes))
            continue;
        // Write beside the target and rename, so a reader never sees half a file.
        const std::filesystem::path temp = target.string() + ".part";
        {
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(file.bytes.data()),
                      static_cast<std::streamsize>(file.bytes.size()));
            // Closing flushes the buffered bytes, so a late write error, such as a full disk,
            // shows in the check below, before the rename.
            out.close();
            if (!out) {
                report.errors.push_back(file.path + ": write failed");
                std::filesystem::remove(temp, ec);
                continue;
            }
        }
        // The temporary file is in the target's own folder, so the rename stays on one file system
        // and can replace an older file in one step.
        std::filesystem::rename(temp, target, ec);
        if (ec) {
            // The message has to be recorded before the clean-up, because remove() overwrites
            // `ec`.
            report.errors.push_back(file.path + ": " + ec.message());
            std::filesystem::remove(temp, ec);
            continue;
        }
        ++report.written;
    }
    return report;
}

} // namespace velmora::assetgen
