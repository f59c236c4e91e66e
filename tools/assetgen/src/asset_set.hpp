#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace velmora::assetgen {

// One generated file, by its path relative to the asset folder ('/' separated).
struct AssetFile {
    std::string path;
    std::vector<std::uint8_t> bytes;
};

// Every model, texture and icon the client loads, in a fixed order. Pure: the same bytes on
// every call.
[[nodiscard]] std::vector<AssetFile> build_asset_set();

struct WriteReport {
    std::size_t written = 0;
    std::vector<std::string> errors;
    [[nodiscard]] bool ok() const { return errors.empty(); }
};

// Writes the files under `root`, creating folders as needed. A file whose content is already
// identical is left untouched, so repeated builds do not disturb timestamps.
[[nodiscard]] WriteReport write_asset_set(const std::filesystem::path& root,
                                          const std::vector<AssetFile>& files);

} // namespace velmora::assetgen
