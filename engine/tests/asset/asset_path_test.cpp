/*
 * Checks AssetPath::parse against a table of accepted and refused texts. An accepted text is split
 * into a file and an optional glTF label, and to_string must join them back into exactly the same
 * text. For a refused text only the failure itself is checked.
 */
#include <velmora/asset/asset_path.hpp>

#include <gtest/gtest.h>

#include <optional>

namespace velmora {
namespace {

struct PathCase {
    const char* text;
    bool ok;
    // Compared only when ok is true, like the label; refused rows just fill the space.
    const char* file;
    std::optional<GltfLabel> label;
};

TEST(AssetPath, ParsesFilesAndLabels) {
    const PathCase cases[] = {
        {"models/x.glb#Scene0", true, "models/x.glb", GltfLabel{GltfLabelKind::Scene, 0}},
        {"models/body_warrior.glb#Animation5", true, "models/body_warrior.glb",
         GltfLabel{GltfLabelKind::Animation, 5}},
        {"models/x.glb#Scene12", true, "models/x.glb", GltfLabel{GltfLabelKind::Scene, 12}},
        {"textures/grass.png", true, "textures/grass.png", std::nullopt},
        {"a.glb#Scene4294967295", true, "a.glb", GltfLabel{GltfLabelKind::Scene, 4294967295u}},
        // refused
        {"", false, "", std::nullopt},
        {"/etc/passwd", false, "", std::nullopt},
        {"../secret.png", false, "", std::nullopt},
        {"models/../../x.glb", false, "", std::nullopt},
        {"models//x.glb", false, "", std::nullopt},
        {"models\\x.glb", false, "", std::nullopt},
        {"models/x.glb#", false, "", std::nullopt},
        {"models/x.glb#Scene", false, "", std::nullopt},
        {"models/x.glb#Scene-1", false, "", std::nullopt},
        {"models/x.glb#Scene+1", false, "", std::nullopt},
        {"models/x.glb#Scene01", false, "", std::nullopt},
        {"models/x.glb#Scene4294967296", false, "", std::nullopt},
        {"models/x.glb#Mesh0", false, "", std::nullopt},
        {"models/x.glb#scene0", false, "", std::nullopt},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = AssetPath::parse(c.text);
        // Must be an ASSERT: it leaves the test before value() is asked of a result that failed.
        ASSERT_EQ(parsed.ok(), c.ok);
        if (c.ok) {
            EXPECT_EQ(parsed.value().file, c.file);
            EXPECT_EQ(parsed.value().label, c.label);
            // The round trip needs one spelling per label. "Scene01" would come back as "Scene1",
            // so it is refused. 4294967295 is the largest 32-bit index, and one more is refused
            // instead of wrapping to 0.
            EXPECT_EQ(parsed.value().to_string(), c.text);
        }
    }
}

} // namespace
} // namespace velmora
