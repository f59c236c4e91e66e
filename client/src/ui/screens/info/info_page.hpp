#pragma once
// Builds the info screen's page: the entry list beside the entry's preview, title, facts and note,
// or the model browser's page on the Models tab.
#include "ui/screens/info/info_state.hpp"
#include "ui/screens/info/model_browser.hpp"

#include <velmora/app/app.hpp>

#include <string_view>

namespace velmora::client {

inline constexpr float INFO_PREVIEW_SIZE = 240;

// Spawns the page for the current tab and entry as children of `content` (which holds no page).
void build_info_page(Commands& commands, Entity content, const InfoState& info, const InfoStage& stage,
                     const ModelBrowser& browser, std::string_view filter_lower);

} // namespace velmora::client
