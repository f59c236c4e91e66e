/*
 * Checks a set of source files against a table of layers listed from top to bottom. Each file path
 * and each quoted include is mapped to a layer and folder, and an include is reported when its
 * target sits higher in the table, or in another folder of a layer whose folders stay apart. The
 * checker works on paths and text in memory, so it runs equally on files read from disk and on
 * made-up ones. Paths must be relative to the source root and use forward slashes, since they are
 * compared as plain strings with the table and the includes.
 */
#include "layers/layer_rules.hpp"

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <system_error>

namespace velmora::client::testing {

namespace {

struct Place {
    std::size_t rank = 0; // 0 is the top of the table
    std::string folder;
};

// The slash check stops "ui/hudson/a.hpp" from counting as inside "ui/hud". Equality lets the
// table name a single file, such as main.cpp.
bool in_folder(std::string_view path, std::string_view folder) {
    return path == folder ||
           (path.size() > folder.size() && path.starts_with(folder) && path[folder.size()] == '/');
}

// The layer and folder that hold `path`; the longest matching folder wins.
std::optional<Place> place_of(const std::vector<Layer>& layers, std::string_view path) {
    std::optional<Place> best;
    for (std::size_t rank = 0; rank < layers.size(); ++rank) {
        for (const std::string& folder : layers[rank].folders) {
            // The comparison is strict, so if a folder were listed in two layers, the upper one
            // would keep it.
            if (in_folder(path, folder) && (!best || folder.size() > best->folder.size())) {
                best = Place{rank, folder};
            }
        }
    }
    return best;
}

// The file name inside `#include "..."`, if `line` is such a directive.
std::optional<std::string> quoted_include(std::string_view line) {
    const auto first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] != '#') {
        return std::nullopt;
    }
    // Blanks may stand between the # and the word, so "#  include" is recognised too.
    line.remove_prefix(first + 1);
    const auto word = line.find_first_not_of(" \t");
    if (word == std::string_view::npos || !line.substr(word).starts_with("include")) {
        return std::nullopt;
    }
    // 7 is the length of "include". What follows must be a quote after optional blanks, so
    // <vector> or a longer directive name is turned away below.
    line.remove_prefix(word + 7);
    const auto open = line.find_first_not_of(" \t");
    if (open == std::string_view::npos || line[open] != '"') {
        return std::nullopt;
    }
    const auto close = line.find('"', open + 1);
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    // For ` "env/env.hpp"` the quotes are at 1 and 13, which leaves 13 - 1 - 1 = 11 characters
    // from position 2.
    return std::string(line.substr(open + 1, close - open - 1));
}

} // namespace

const std::vector<Layer>& client_layers() {
    // The order of the entries is the rule itself: moving one changes which includes are allowed.
    // The trailing true marks a layer whose folders may not include each other.
    static const std::vector<Layer> layers{
        {"assembly", {"main.cpp", "startup"}},
        {"tools", {"dev"}},
        {"features", {"ui/hud", "ui/screens"}, true},
        {"kit", {"ui/widgets", "effects"}},
        {"world", {"world"}},
        {"dispatch", {"dispatch"}},
        {"transport", {"net", "crashlog"}},
        {"ground", {"state", "options", "env"}},
    };
    return layers;
}

std::vector<std::string> layer_violations(const std::vector<Layer>& layers,
                                          const std::vector<SourceFile>& sources) {
    // Collected before any file is checked, so that an include can name a file that comes later in
    // the list. Includes that match no path here, such as library headers, are skipped.
    std::set<std::string> known;
    for (const SourceFile& file : sources) {
        known.insert(file.path);
    }
    std::vector<std::string> found;
    for (const SourceFile& file : sources) {
        const std::optional<Place> from = place_of(layers, file.path);
        if (!from) {
            found.push_back(file.path + ": lies in no folder of the layer table");
            continue;
        }
        std::istringstream lines(file.text);
        std::string line;
        // The count advances in the loop header, so lines skipped by continue are still numbered.
        for (int number = 1; std::getline(lines, line); ++number) {
            const std::optional<std::string> target = quoted_include(line);
            if (!target || !known.contains(*target)) {
                continue;
            }
            const std::optional<Place> to = place_of(layers, *target);
            if (!to) {
                continue; // reported as a file of its own
            }
            const std::string where =
                file.path + ":" + std::to_string(number) + ": includes \"" + *target + "\"";
            // A smaller rank is higher up: world (4) including features (2) climbs, while the
            // reverse is allowed.
            if (to->rank < from->rank) {
                found.push_back(where + ", which climbs from " + layers[from->rank].name + " to " +
                                layers[to->rank].name);
            } else if (to->rank == from->rank && layers[from->rank].apart && to->folder != from->folder) {
                found.push_back(where + ", across " + from->folder + " and " + to->folder +
                                ", which stay apart");
            }
        }
    }
    return found;
}

std::vector<SourceFile> read_sources(const std::filesystem::path& root) {
    std::vector<SourceFile> sources;
    std::error_code error;
    // With the error code, a missing root ends the loop at once and gives an empty list instead of
    // an exception.
    for (auto it = std::filesystem::recursive_directory_iterator(root, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        const std::filesystem::path& path = it->path();
        if (!it->is_regular_file() || (path.extension() != ".hpp" && path.extension() != ".cpp")) {
            continue;
        }
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        // The relative path with forward slashes matches the spelling of both the layer table and
        // the includes.
        sources.push_back({path.lexically_relative(root).generic_string(), text.str()});
    }
    // Directory order is unspecified; sorting keeps the reports in the same order from run to run.
    std::sort(sources.begin(), sources.end(),
              [](const SourceFile& a, const SourceFile& b) { return a.path < b.path; });
    return sources;
}

} // namespace velmora::client::testing
