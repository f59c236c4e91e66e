#pragma once
// The info screen's selection and stage, as far as its Models tab reads and writes them.
#include <velmora/ecs/entity.hpp>
#include <velmora/render/texture_store.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::client {

enum class InfoTab : std::uint8_t { Mobs = 0, Classes = 1, Buildings = 2, Models = 3 };

enum class InfoEntryKind : std::uint8_t { Mob = 0, Class = 1, Building = 2, Model = 3, None = 255 };

// An entry of a tab's list, or none.
struct InfoEntry {
    InfoEntryKind kind = InfoEntryKind::None;
    std::uint8_t code = 0;         // the mob kind or the house kind
    std::string_view class_name;   // static text
    std::uint64_t model_index = 0; // into ModelBrowser::files

    [[nodiscard]] static InfoEntry model(std::uint64_t index) {
        InfoEntry entry;
        entry.kind = InfoEntryKind::Model;
        entry.model_index = index;
        return entry;
    }
    friend bool operator==(const InfoEntry& a, const InfoEntry& b) {
        if (a.kind != b.kind) {
            return false;
        }
        switch (a.kind) {
        case InfoEntryKind::Mob:
        case InfoEntryKind::Building:
            return a.code == b.code;
        case InfoEntryKind::Class:
            return a.class_name == b.class_name;
        case InfoEntryKind::Model:
            return a.model_index == b.model_index;
        case InfoEntryKind::None:
            return true;
        }
        return true;
    }
};

// What the page was last built for; a different key rebuilds it.
struct InfoPageKey {
    InfoTab tab = InfoTab::Mobs;
    InfoEntry entry;
    bool has_image = false;
    std::string filter_lower;
    friend bool operator==(const InfoPageKey&, const InfoPageKey&) = default;
};

struct InfoState {
    InfoEntry entry;
    InfoTab tab = InfoTab::Mobs;
    float turn = 0.0f;
    std::optional<InfoPageKey> built; // none: rebuild on the next frame
};

// The stage the info screen renders its previews on.
struct InfoStage {
    std::optional<render::ImageHandle> image;
    std::optional<Entity> camera;
    std::optional<Entity> model;
    bool image_failed = false; // the renderer refused the image; not tried again until the next visit
};

struct InfoEntryButton {
    InfoEntry entry;
};
// Turns the preview by `step` radians when pressed.
struct InfoRotateButton {
    float step = 0.0f;
};
// The node whose children are the page.
struct InfoContent {};
// The stage's camera, light and model.
struct InfoStageEntity {};
// The row with the model filter and the Rescan button, shown on the Models tab only.
struct ModelFilterRow {};

// The selected model file's index, when the selection is a model within `file_count`.
[[nodiscard]] inline std::optional<std::size_t> selected_model(const InfoState& info,
                                                               std::size_t file_count) {
    if (info.entry.kind != InfoEntryKind::Model || info.entry.model_index >= file_count) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(info.entry.model_index);
}

} // namespace velmora::client
