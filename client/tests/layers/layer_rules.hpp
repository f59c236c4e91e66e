#pragma once
// The client's layer table and the check that holds the sources' includes to it: a folder includes
// only its own layer or the layers below it, and the folders of a layer marked `apart` never
// include each other.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::client::testing {

struct Layer {
    std::string name;
    std::vector<std::string> folders; // paths under client/src; "main.cpp" stands for the program
    bool apart = false;               // its folders never include each other
};

// The table, top to bottom.
[[nodiscard]] const std::vector<Layer>& client_layers();

// One source file: its path under client/src and its text.
struct SourceFile {
    std::string path;
    std::string text;
};

// Every quoted include of `file` that names another file of `sources` and climbs the table, or
// crosses between the folders of an `apart` layer, as "path:line: message"; and a line for a file
// that lies in no folder of the table. Includes of files outside `sources` (the shared library's)
// are not the table's business.
[[nodiscard]] std::vector<std::string> layer_violations(const std::vector<Layer>& layers,
                                                        const std::vector<SourceFile>& sources);

// Every .hpp and .cpp under `root`, with paths relative to it; empty when `root` cannot be read.
[[nodiscard]] std::vector<SourceFile> read_sources(const std::filesystem::path& root);

} // namespace velmora::client::testing
