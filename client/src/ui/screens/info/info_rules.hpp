#pragma once
// The info screen's selection rules: tab clicks, the default entry of a tab, dropping a model
// selection past the file list, and the key that decides when the page is built again.
#include "ui/screens/info/info_state.hpp"

#include <cstddef>
#include <string_view>

namespace velmora::client {

// A click on `tab`: another tab is opened with nothing selected; the open one changes nothing.
void click_tab(InfoState& info, InfoTab tab);
// A model selection at or past `file_count` becomes none.
void drop_missing_model(InfoState& info, std::size_t file_count);
// With nothing selected: the Models tab picks the first file (if any), the others their first entry.
void pick_default_entry(InfoState& info, std::size_t file_count);

// What the page shows: tab, entry, whether the stage image exists, and the filter text in ASCII
// lower case.
[[nodiscard]] InfoPageKey info_page_key(const InfoState& info, bool has_image, std::string_view filter_text);
// Whether the page must be built again for `key`; if so, `key` is recorded as built.
[[nodiscard]] bool take_page_rebuild(InfoState& info, const InfoPageKey& key);

} // namespace velmora::client
