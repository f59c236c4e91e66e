#pragma once
// The Models tab of the info screen: the filter row above the page, and the page itself (the file
// list beside the view, its transform controls and the copy buttons).
#include "ui/screens/info/info_state.hpp"
#include "ui/screens/info/model_browser.hpp"
#include "ui/screens/info/model_texts.hpp"
#include "ui/widgets/colours.hpp"

#include <velmora/app/app.hpp>

#include <cstddef>
#include <string>
#include <string_view>

namespace velmora::client {

// The filter's text field.
struct ModelFilter {};
// The scrolling file list.
struct ModelListScroll {};
// The label of a list entry, by its index into the file list.
struct ModelListLabel {
    std::size_t index = 0;
};
// The image the stage renders into; dragging on it orbits and pans.
struct ModelViewImage {};
// A "-" or "+" button of a transform row.
struct ModelNudge {
    ModelNudgeTarget target = ModelNudgeTarget::MoveX;
    float step = 0.0f;
};
// The value shown in a transform row.
struct ModelValueLabel {
    ModelNudgeTarget target = ModelNudgeTarget::MoveX;
};
struct ModelReadout {};
struct ModelReset {};
struct ModelViewReset {};
struct ModelSpinToggle {};
struct ModelSpinLabel {};
struct ModelRescan {};
struct ModelCopy {
    ModelCopyKind kind = ModelCopyKind::FullGrip;
};

inline constexpr std::size_t MODEL_FILTER_MAX_LEN = 40;
inline constexpr float MODEL_VIEW_SIZE = 240;
inline constexpr const char* MODELS_DIR_MISSING_TEXT =
    "models dir not found\n(looked in assets/models,\nclient/assets/models,\nexe-dir variants)";
inline constexpr const char* NO_MODEL_MATCHES_TEXT = "(no matches)";
inline constexpr const char* NO_MODEL_FILES_TEXT = "(no .glb files)";
// The label colour of a file whose scene failed to load.
inline constexpr Rgba MODEL_FAILED_COLOUR{0.9f, 0.3f, 0.3f, 1.0f};
inline constexpr const char* MODEL_VIEW_HINT = "drag = orbit · wheel = zoom · right-drag = pan";

// The filter field and the Rescan button, hidden until the Models tab shows it.
Entity spawn_model_filter_row(Commands& commands, Entity parent);

// The Models page as children of `content`.
void build_models_page(Commands& commands, Entity content, const InfoState& info, const InfoStage& stage,
                       const ModelBrowser& browser, std::string_view filter_lower);

// The asset path of a model file's first scene.
[[nodiscard]] std::string model_scene_path(const ModelFile& file);

} // namespace velmora::client
