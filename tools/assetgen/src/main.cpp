// Writes the client's models, textures and icons into the asset folder given on the command line.
#include <cstdio>
#include <filesystem>

#include "asset_set.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <asset folder>\n", argc > 0 ? argv[0] : "velmora_assetgen");
        return 2;
    }
    const auto files = velmora::assetgen::build_asset_set();
    const auto report = velmora::assetgen::write_asset_set(std::filesystem::path(argv[1]), files);
    for (const auto& error : report.errors)
        std::fprintf(stderr, "assetgen: %s\n", error.c_str());
    std::printf("assetgen: %zu files, %zu rewritten\n", files.size(), report.written);
    return report.ok() ? 0 : 1;
}
