#pragma once
// The UI toolkit inside the app: pointer interaction at the start of each frame, layout and the
// draw list at its end, drawn by the renderer.
#include "velmora/ui/components.hpp"
#include "velmora/ui/pointer_input.hpp"

#include <velmora/app/app.hpp>

#include <filesystem>
#include <vector>

namespace velmora::ui {

struct UiSettings {
    // The default font; the build copies DejaVu Sans into the asset folder's fonts/.
    std::filesystem::path font_path = "assets/fonts/DejaVuSans.ttf";
    // Fonts tried in this order for characters the default font lacks; the build copies Droid Sans
    // Fallback (Chinese, Japanese, Korean) into the same folder. One that fails to load is skipped.
    std::vector<std::filesystem::path> fallback_font_paths;
};

struct UiPlugin {
    UiSettings settings;
    void build(App& app) const;
};

// Systems, in frame order (registered by UiPlugin).
void ui_interaction_system(World& world); // First, after input collection
void ui_layout_system(World& world);      // Last
void ui_extract_system(World& world);     // Last, before the renderer

} // namespace velmora::ui
