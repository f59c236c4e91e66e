#pragma once
// What the model browser writes: its value labels, the transform readout, the list labels and the
// two lines of source text it copies to the clipboard.
#include "ui/screens/info/model_browser.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::client {

// The display value a nudge row edits, in row order.
enum class ModelNudgeTarget : std::uint8_t { MoveX, MoveY, MoveZ, RotX, RotY, RotZ, Scale };
inline constexpr std::uint8_t MODEL_NUDGE_TARGETS = 7;

// "Move X", ..., "Scale".
[[nodiscard]] std::string_view nudge_row_label(ModelNudgeTarget target);
// One click's step: 0.01 for the moves, 0.05 for the turns and the scale.
[[nodiscard]] float nudge_step(ModelNudgeTarget target);
[[nodiscard]] float nudge_value(const ModelBrowser& browser, ModelNudgeTarget target);
// Adds `step` to the target; the scale stays at least 0.05.
void apply_nudge(ModelBrowser& browser, ModelNudgeTarget target, float step);

// "{:+.2}" of the target's value.
[[nodiscard]] std::string nudge_value_text(const ModelBrowser& browser, ModelNudgeTarget target);
// The three lines "T=(x,y,z)", "R=(x,y,z)", "S=s".
[[nodiscard]] std::string model_readout_text(const ModelBrowser& browser);
[[nodiscard]] std::string_view spin_label(bool spin);

// Which line a copy button writes.
enum class ModelCopyKind : std::uint8_t { FullGrip = 0, TranslationScale = 1 };
// The source line of the display values and the file; "?" stands for a missing selection.
[[nodiscard]] std::string model_copy_text(const ModelBrowser& browser, ModelCopyKind kind,
                                          const std::optional<std::string>& path);
// The log lines of a copy: success names the file, failure the clipboard's reason.
[[nodiscard]] std::string copy_done_log(const std::optional<std::string>& path);
[[nodiscard]] std::string copy_failed_log(std::string_view reason);

// A list entry's label and the title: "★ path" for the suggested models, the path otherwise, and
// " (failed to load)" after a file whose scene could not be loaded.
[[nodiscard]] bool is_suggested_model(std::string_view path);
[[nodiscard]] std::string model_list_label(const ModelFile& file);
// "models/{path} — {size / 1024:.1} KB".
[[nodiscard]] std::string model_size_text(const ModelFile& file);

} // namespace velmora::client
