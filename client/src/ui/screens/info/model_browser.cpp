/*
 * Finds the .glb files below the first models folder that exists and keeps them as a sorted list
 * in ModelBrowser. scan_model_dir picks the folder through find_models_dir and fills the list with
 * scan_model_folder, which walks the tree with a stack of its own and drops file system errors
 * instead of throwing them. Positions in that list serve as model indices elsewhere, so a new scan
 * can make a stored index point at another file.
 */
#include "ui/screens/info/model_browser.hpp"

#include "env/exe_dir.hpp"
#include "ui/widgets/utf8_text.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <system_error>
#include <utility>

namespace velmora::client {

namespace fs = std::filesystem;

// Builds a default browser and moves the scan results into it, so a field added to ModelBrowser is
// reset too unless it is carried over here. The failed marks stay, being part of the files.
void reset_model_view(ModelBrowser& browser) {
    ModelBrowser fresh;
    fresh.files = std::move(browser.files);
    fresh.dir_missing = browser.dir_missing;
    browser = std::move(fresh);
}

std::vector<fs::path> model_dir_candidates(const fs::path& exe_dir) {
    return {exe_dir / "assets/models", exe_dir / "../../client/assets/models", "client/assets/models",
            "assets/models"};
}

std::optional<fs::path> find_models_dir(const std::vector<fs::path>& candidates) {
    for (const fs::path& candidate : candidates) {
        std::error_code ec;
        // With the error code overload, a candidate that cannot be examined counts as no folder
        // and the next one is tried.
        if (fs::is_directory(candidate, ec)) {
            return candidate;
        }
    }
    return std::nullopt;
}

namespace {

// "Sword.GLB" passes. A file named just ".glb" does not, since std::filesystem takes a leading dot
// as part of the name and reports no extension.
bool has_glb_extension(const fs::path& file) {
    const std::string extension = file.extension().string(); // with its dot
    return extension.size() == 4 && ascii_lower(extension) == ".glb";
}

std::string relative_text(const fs::path& file, const fs::path& root) {
    std::string text = utf8_lossy(file.lexically_relative(root).generic_string());
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

std::uint64_t size_or_zero(const fs::directory_entry& entry) {
    std::error_code ec;
    const std::uintmax_t size = entry.file_size(ec);
    // On an error file_size returns the largest value of its type, so ec decides and not the size.
    return ec ? 0 : static_cast<std::uint64_t>(size);
}

// Device and inode of a folder, so that a folder reached twice (a bind mount of an ancestor) is
// walked once.
std::optional<std::pair<dev_t, ino_t>> folder_identity(const fs::path& folder) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return std::nullopt;
    }
    return std::pair{info.st_dev, info.st_ino};
}

} // namespace

std::vector<ModelFile> scan_model_folder(const fs::path& root) {
    std::vector<ModelFile> files;
    std::set<std::pair<dev_t, ino_t>> walked;
    std::vector<fs::path> stack{root};
    while (!stack.empty()) {
        const fs::path folder = std::move(stack.back());
        stack.pop_back();
        const auto identity = folder_identity(folder);
        // An insert that adds nothing means the folder was walked before under another path.
        if (!identity || !walked.insert(*identity).second) {
            continue;
        }
        std::error_code ec;
        fs::directory_iterator it(folder, ec);
        // A failed open or increment ends this folder only; files already found in it stay in the
        // list.
        for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
            // The entry's own type: a link is neither a folder to enter nor a file to list.
            std::error_code type_ec;
            const fs::file_status status = it->symlink_status(type_ec);
            if (type_ec) {
                continue;
            }
            if (fs::is_directory(status)) {
                stack.push_back(it->path());
            } else if (fs::is_regular_file(status) && has_glb_extension(it->path())) {
                files.push_back(ModelFile{relative_text(it->path(), root), size_or_zero(*it)});
            }
        }
    }
    // Directory order is unspecified, so the sort is what makes indices repeatable for an
    // unchanged folder.
    std::sort(files.begin(), files.end(),
              [](const ModelFile& a, const ModelFile& b) { return a.path < b.path; });
    return files;
}

void scan_model_dir(ModelBrowser& browser, const std::vector<fs::path>& candidates) {
    // Cleared first, so a missing folder leaves an empty list and not the old one.
    browser.files.clear();
    const std::optional<fs::path> dir = find_models_dir(candidates);
    browser.dir_missing = !dir;
    if (dir) {
        browser.files = scan_model_folder(*dir);
    }
}

void scan_model_dir(ModelBrowser& browser) {
    scan_model_dir(browser, model_dir_candidates(executable_dir()));
}

std::string ascii_lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

// The whole relative path is searched, so a folder name matches as well: "sugg" finds
// "suggested/Sword.glb".
bool model_matches_filter(std::string_view path, std::string_view filter_lower) {
    return ascii_lower(path).find(filter_lower) != std::string::npos;
}

} // namespace velmora::client
