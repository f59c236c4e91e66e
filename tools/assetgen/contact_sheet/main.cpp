// Renders a grid of the generated models into a PNG:
//   contact_sheet <asset folder> <out.png>
// Exits non-zero when a model fails to load or covers less than 0.5% of its cell (it did not
// draw), or when the Vulkan validation layers (VELMORA_VALIDATION=1) report anything.
#include "contact_sheet.hpp"

#include <cstdio>

namespace {
constexpr float kMinCoverage = 0.005f;
// Channel difference from the cell's clear colour that counts as drawn; the software rasteriser
// and sRGB rounding move the clear colour itself by a step or two.
constexpr int kTolerance = 6;
} // namespace

int main(int argc, char** argv) {
    using namespace velmora::contact_sheet;
    if (argc != 3) {
        std::fprintf(stderr, "usage: contact_sheet <asset folder> <out.png>\n");
        return 2;
    }
    const std::vector<std::string> models = default_models();
    SheetOptions options;
    options.validation = false; // RenderSettings also switches it on from the environment
    auto sheet = render_contact_sheet(argv[1], models, options);
    if (!sheet.ok()) {
        std::fprintf(stderr, "contact_sheet: %s\n", sheet.error().c_str());
        return 1;
    }
    int status = 0;
    for (std::size_t i = 0; i < models.size(); ++i) {
        const float covered =
            cell_coverage(sheet->sheet, cell_rect(i, options.columns, options.cell_size), options.cell_size,
                          cell_background(i, options.columns), kTolerance);
        const bool drawn = covered >= kMinCoverage;
        // The model's extent in its own space: feet belong at y = 0, one unit is one tile.
        const Bounds& b = sheet->bounds[i];
        std::printf("%-32s %5.1f%% of the cell, x %+.2f..%+.2f y %+.2f..%+.2f z %+.2f..%+.2f%s\n",
                    models[i].c_str(), covered * 100.0f, b.min.x, b.max.x, b.min.y, b.max.y, b.min.z, b.max.z,
                    drawn ? "" : "  <- nothing drawn");
        if (!drawn)
            status = 1;
    }
    for (const std::string& m : sheet->validation.messages)
        std::fprintf(stderr, "validation: %s\n", m.c_str());
    if (sheet->validation.errors + sheet->validation.warnings > 0)
        status = 1;
    if (auto written = velmora::render::write_png(argv[2], sheet->sheet); !written.ok()) {
        std::fprintf(stderr, "contact_sheet: %s\n", written.error().c_str());
        return 1;
    }
    return status;
}
