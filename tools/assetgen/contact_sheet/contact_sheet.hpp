#pragma once
// Renders a grid of models from an asset folder with the engine's 3D renderer, off-screen: one
// square render target per model, each framed by its own 3/4 camera from the front and above,
// under one sun and ambient light.
#include "sheet_layout.hpp"

#include <velmora/render/gpu_context.hpp>
#include <velmora/render/result.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace velmora::contact_sheet {

struct SheetOptions {
    std::uint32_t columns = 6;
    std::uint32_t cell_size = 192;
    float azimuth = 0.5f;   // radians from the model's front towards its left
    float elevation = 0.8f; // radians above the ground
    bool validation = true;
};

struct SheetRender {
    render::Pixels sheet;
    std::vector<Bounds> bounds; // per model, in its own space (feet at the origin)
    render::ValidationReport validation;
};

// The models shown by default, as paths under the asset folder ("models/x.glb").
[[nodiscard]] std::vector<std::string> default_models();

// The background of cell `index` (two shades in a checker pattern, so cells stand apart).
[[nodiscard]] Rgba cell_background(std::size_t index, std::uint32_t columns);

// Fails when the GPU cannot start or a model does not load; a model that loads but draws nothing
// still gives a sheet (with an empty cell).
[[nodiscard]] render::Result<SheetRender> render_contact_sheet(const std::filesystem::path& asset_dir,
                                                               const std::vector<std::string>& models,
                                                               const SheetOptions& options);

} // namespace velmora::contact_sheet
