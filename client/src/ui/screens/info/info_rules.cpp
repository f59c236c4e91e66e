/*
 * Keeps the info screen's selection valid and decides when its page is stale. All state sits in
 * the InfoState passed in. Each frame the caller drops a missing model, then picks a default, then
 * compares page keys.
 */
#include "ui/screens/info/info_rules.hpp"

#include "ui/screens/info/info_entries.hpp"
#include "ui/screens/info/model_browser.hpp"

namespace velmora::client {

void click_tab(InfoState& info, InfoTab tab) {
    if (tab != info.tab) {
        info.tab = tab;
        info.entry = InfoEntry{};
    }
}

void drop_missing_model(InfoState& info, std::size_t file_count) {
    // With 3 files the valid indices are 0 to 2, so index 3 is dropped.
    if (info.entry.kind == InfoEntryKind::Model && info.entry.model_index >= file_count) {
        info.entry = InfoEntry{};
    }
}

void pick_default_entry(InfoState& info, std::size_t file_count) {
    if (info.entry.kind != InfoEntryKind::None) {
        return;
    }
    if (info.tab == InfoTab::Models) {
        if (file_count > 0) {
            info.entry = InfoEntry::model(0);
        }
        return;
    }
    info.entry = first_tab_entry(info.tab);
}

InfoPageKey info_page_key(const InfoState& info, bool has_image, std::string_view filter_text) {
    // Lower-casing here means a filter edit that changes only ASCII case causes no rebuild.
    return InfoPageKey{info.tab, info.entry, has_image, ascii_lower(filter_text)};
}

bool take_page_rebuild(InfoState& info, const InfoPageKey& key) {
    if (info.built == key) {
        return false;
    }
    // Recorded before the caller builds, so a true result obliges it to build the page now.
    info.built = key;
    return true;
}

} // namespace velmora::client
