#include "ui/screens/accounts.hpp"

namespace velmora::client {

std::string account_row_text(const proto::AdminAccountInfo& account) {
    return account.name + (account.is_admin ? " [ADMIN]" : "") + " (" +
           std::to_string(account.character_count) + " ch)";
}

Rgba account_row_colour(const proto::AdminAccountInfo& account) {
    return account.is_admin ? colours::selected : colours::text;
}

const char* grant_toggle_label(const proto::AdminAccountInfo& account) {
    return account.is_admin ? "Revoke" : "Grant";
}

} // namespace velmora::client
