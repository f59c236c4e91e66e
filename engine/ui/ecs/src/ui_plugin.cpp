/*
 * Loads the fonts, creates the UI resources and registers the systems: interaction in First, then
 * layout and extraction in Last. A UiFonts resource that is already present is kept, and a font
 * that fails to load does not stop the rest from being set up.
 */
#include "velmora/ui/ui_plugin.hpp"
#include "ui_state.hpp"
#include "velmora/render/render_plugin.hpp"
#include "velmora/ui/pointer_input.hpp"

#include <velmora/app/log.hpp>

namespace velmora::ui {

void UiPlugin::build(App& app) const {
    if (!app.world().has_resource<UiFonts>()) {
        auto font = render::Font::load(settings.font_path);
        if (font) {
            for (const auto& path : settings.fallback_font_paths)
                if (auto added = font.value()->add_fallback(path); !added)
                    log::logger("engine::ui")->warn("fallback font skipped: {}", added.error());
            app.insert_resource(UiFonts{std::shared_ptr<render::Font>(std::move(font.value()))});
        } else {
            log::logger("engine::ui")->error("no UI font, text will not show: {}", font.error());
        }
    }
    // Prepare is ordered before Draw, so the draw list exists by the time the renderer draws it.
    app.init_resource<UiState>()
        .init_resource<PointerInput>()
        .add_systems(First, VELMORA_SYSTEM(ui_interaction_system))
        .configure_sets(Last, RenderSet::Prepare, RenderSet::Draw)
        .add_systems(Last, VELMORA_SYSTEM(ui_layout_system), VELMORA_SYSTEM(ui_extract_system),
                     in_set(RenderSet::Prepare));
}

} // namespace velmora::ui
