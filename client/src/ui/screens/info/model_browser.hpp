#pragma once
// The model browser's state: the model files found under the models folder, and the view and
// display values of the Models tab of the info screen.
#include <glm/glm.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::client {

// A model file below the models folder.
struct ModelFile {
    std::string path;       // relative to the models folder, '/' between parts, valid UTF-8
    std::uint64_t size = 0; // bytes; 0 when the size cannot be read
    bool failed = false;    // its scene could not be loaded
};

inline constexpr float MODEL_VIEW_DISTANCE = 3.6f;

struct ModelBrowser {
    std::vector<ModelFile> files; // sorted by path, byte-wise
    bool dir_missing = false;     // the last scan found no models folder
    // The last cursor point of a drag in progress (left: orbit, right: pan).
    std::optional<glm::vec2> left_drag;
    std::optional<glm::vec2> right_drag;
    glm::vec3 offset{0.0f};   // display translation from the stage point
    glm::vec3 rotation{0.0f}; // Euler angles (radians), applied about X, then Y, then Z
    float scale = 1.0f;
    float yaw = 0.0f; // orbit angle of the view camera
    float distance = MODEL_VIEW_DISTANCE;
    glm::vec2 pan{0.0f}; // offset of the point the camera looks at
    bool spin = true;    // the camera orbits by itself
};

// Back to the values the screen opens with; the file list stays.
void reset_model_view(ModelBrowser& browser);

// The folders tried for models, first existing one wins: beside the executable, in the source
// tree seen from the build folder, then relative to the current folder. An empty `exe_dir` (its
// path could not be read) makes the first two relative to the current folder.
[[nodiscard]] std::vector<std::filesystem::path> model_dir_candidates(const std::filesystem::path& exe_dir);

// The first candidate that is a directory, if any.
[[nodiscard]] std::optional<std::filesystem::path>
find_models_dir(const std::vector<std::filesystem::path>& candidates);

// Every regular file below `root` whose extension is "glb" in any case, sorted by path. Symbolic
// links are neither followed nor listed, and no folder is walked twice, so the walk always ends.
// Folders that cannot be listed are skipped; a size that cannot be read is 0. Never fails.
[[nodiscard]] std::vector<ModelFile> scan_model_folder(const std::filesystem::path& root);

// Refills `files` and `dir_missing` from the first existing candidate folder.
void scan_model_dir(ModelBrowser& browser, const std::vector<std::filesystem::path>& candidates);
// The same, with the candidates of the running executable.
void scan_model_dir(ModelBrowser& browser);

// ASCII lower case; other bytes unchanged.
[[nodiscard]] std::string ascii_lower(std::string_view text);
// Whether a file path passes the filter (`filter_lower` is already lower case; empty passes all).
[[nodiscard]] bool model_matches_filter(std::string_view path, std::string_view filter_lower);

} // namespace velmora::client
