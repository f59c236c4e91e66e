#pragma once
// The accounts screen: the admin's list of accounts, admin rights and new accounts.
#include "net/net.hpp"
#include "proto/records.hpp"
#include "state/state.hpp"
#include "ui/widgets/kit.hpp"

#include <velmora/app/app.hpp>

#include "ui/widgets/colours.hpp"
#include <cstdint>

#include <string>

namespace velmora::client {

struct AcctNameField {};
struct AcctPassField {};
// Marks the node holding the account rows.
struct AccountListRoot {};
// A row's button: the account and the admin flag it asks for.
struct AcctGrantToggle {
    std::string account_name;
    bool is_admin = false;
};

// "{name}{ [ADMIN]} ({count} ch)"
[[nodiscard]] std::string account_row_text(const proto::AdminAccountInfo& account);
[[nodiscard]] Rgba account_row_colour(const proto::AdminAccountInfo& account);
// "Revoke" for an admin, "Grant" otherwise.
[[nodiscard]] const char* grant_toggle_label(const proto::AdminAccountInfo& account);

inline constexpr const char* NAME_AND_PASSWORD_REQUIRED_TEXT = "Name and password required.";
inline constexpr const char* NO_ACCOUNTS_TEXT = "(no accounts)";

void setup_accounts(Commands commands, ResMut<NetClient> net);
void update_accounts(MenuButtonPresses buttons,
                     Query<const Interaction&, const AcctGrantToggle&, Changed<Interaction>> toggles,
                     Query<const TextField&, With<AcctNameField>> name_fields,
                     Query<const TextField&, With<AcctPassField>> password_fields,
                     Query<Entity, With<AccountListRoot>> list_roots, Res<AdminAccounts> accounts,
                     ResMut<Session> session, ResMut<NetClient> net, ResMut<NextState<AppState>> next,
                     Local<std::uint64_t> seen_revision, Commands commands);

} // namespace velmora::client
