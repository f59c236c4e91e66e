// The client's includes keep to its layer table: a folder reaches only into its own layer or the
// ones below it, so a shared type cannot live in the feature that first needed it.
#include "layers/layer_rules.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora::client::testing {
namespace {

TEST(IncludeLayers, NoClientSourceIncludesAFolderAboveItsOwn) {
    const std::vector<SourceFile> sources = read_sources(VELMORA_CLIENT_SOURCE_DIR);
    // An unreadable folder yields an empty list, which would pass the loop below without checking
    // anything; the minimum count rules that out.
    ASSERT_GT(sources.size(), 100u) << "the client's sources under " << VELMORA_CLIENT_SOURCE_DIR;
    for (const std::string& violation : layer_violations(client_layers(), sources)) {
        ADD_FAILURE() << violation;
    }
}

TEST(IncludeLayers, NamesTheFileAndLineOfEachIncludeThatBreaksTheTable) {
    // Includes are looked up among these paths only, so "proto/records.hpp" and <vector> are
    // ignored. net and crashlog include each other without a report because their shared layer is
    // not marked apart, and bag.cpp may include hud.hpp because both lie under ui/hud.
    const std::vector<SourceFile> sources{
        {"main.cpp", "#include \"startup/app.hpp\"\n"},
        {"startup/app.hpp", "#pragma once\n#include \"ui/hud/hud.hpp\"\n"},
        {"ui/hud/hud.hpp", "#pragma once\n#include \"proto/records.hpp\"\n#include \"state/flags.hpp\"\n"},
        {"ui/screens/login.cpp", "// the HUD's flags\n  #  include \"ui/hud/hud.hpp\" // apart\n"},
        {"ui/hud/windows/bag.cpp", "#include \"ui/hud/hud.hpp\"\n#include \"world/tree.hpp\"\n"},
        {"world/tree.hpp", "#pragma once\n\n#include <vector>\n#include \"ui/hud/windows/bag.cpp\"\n"},
        {"dispatch/apply.cpp", "#include \"ui/widgets/kit.hpp\"\n#include \"net/net.hpp\"\n"},
        {"ui/widgets/kit.hpp", "#pragma once\n"},
        {"net/net.hpp", "#pragma once\n#include \"crashlog/log.hpp\"\n"},
        {"crashlog/log.hpp", "#pragma once\n#include \"net/net.hpp\"\n"},
        {"state/flags.hpp", "#pragma once\n#include \"env/env.hpp\"\n"},
        {"env/env.hpp", "#pragma once\n"},
        {"stray.cpp", "#include \"env/env.hpp\"\n"},
    };
    EXPECT_EQ(
        layer_violations(client_layers(), sources),
        (std::vector<std::string>{
            "ui/screens/login.cpp:2: includes \"ui/hud/hud.hpp\", across ui/screens and ui/hud, which stay "
            "apart",
            "world/tree.hpp:4: includes \"ui/hud/windows/bag.cpp\", which climbs from world to features",
            "dispatch/apply.cpp:1: includes \"ui/widgets/kit.hpp\", which climbs from dispatch to kit",
            "stray.cpp: lies in no folder of the layer table",
        }));
}

} // namespace
} // namespace velmora::client::testing
