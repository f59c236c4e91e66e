/*
 * Builds and runs the admin's account list. setup_accounts asks the server for the accounts and
 * lays out the input fields, an empty list node and the buttons; update_accounts fills that node
 * when the AdminAccounts revision differs from the one it last drew. Button presses become
 * SetAdmin and AdminCreateAccount messages. The rows are not edited locally, so a granted right
 * shows only once the resource carries a new revision.
 */
#include "ui/screens/accounts.hpp"

#include <utility>

namespace velmora::client {

// An admin "foo" with 3 characters reads "foo [ADMIN] (3 ch)"; without the right it reads "foo (3
// ch)".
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

namespace {

// The accounts screen's fields are smaller than the kit's.
Entity spawn_account_field(Commands& commands, Entity parent, std::string placeholder, TextFieldKind kind) {
    // The label takes its copy of the placeholder here, before the string is moved into the
    // TextField below.
    Text label{placeholder, 14, colours::field_placeholder};
    label.wrap = ui::TextWrap::None;
    EntityCommands field = commands.entity(parent).spawn_child(
        // One line, clipped to the box; when it is too long its end (where the caret is) stays in view.
        Node{.align_items = Align::Center,
             .overflow = ui::Overflow::Clip,
             .align_end_on_overflow = true,
             .width = px(300),
             .height = px(34),
             .padding = Edges::axes(px(8), px(0)),
             .border = Edges::all(px(2))},
        Interaction::None, TextField{{}, std::move(placeholder), 32, kind}, BorderColor{colours::transparent},
        BorderRadius::all(4), BackgroundColor{colours::field_background});
    field.spawn_child(Node{}, std::move(label), TextFieldLabel{});
    return field.id();
}

void spawn_account_row(Commands& commands, Entity list_root, const proto::AdminAccountInfo& account) {
    EntityCommands row = commands.entity(list_root).spawn_child(
        Node{.align_items = Align::Center, .width = px(360), .column_gap = px(8)});
    row.spawn_child(Node{.flex_grow = 1}, Text{account_row_text(account), 14, account_row_colour(account)});
    // The toggle stores the flag to ask for, not the present one: an admin's row carries false
    // beside the label "Revoke". It is fixed when the row is built, so a second press before the
    // list refreshes repeats the same request instead of undoing it.
    EntityCommands button = row.spawn_child(Node{.padding = Edges::axes(px(10), px(4))}, BorderRadius::all(4),
                                            BackgroundColor{colours::button_rest}, Interaction::None,
                                            AcctGrantToggle{account.name, !account.is_admin});
    button.spawn_child(Node{}, Text{grant_toggle_label(account), 12, colours::text});
}

} // namespace

// The list request goes out without waiting for its answer, so the screen opens with an empty list
// node that update_accounts fills later.
void setup_accounts(Commands commands, ResMut<NetClient> net) {
    (void)send_message(*net, proto::ClientMessage::ListAccounts{});

    const Entity root = spawn_menu_root(commands);
    spawn_menu_title(commands, root, "Manage Accounts");
    spawn_text(commands, root, "New account:", 14, Rgba{0.95f, 0.95f, 0.95f, 0.6f});
    const Entity name = spawn_account_field(commands, root, "account name", TextFieldKind::Plain);
    commands.entity(name).insert(AcctNameField{});
    const Entity password = spawn_account_field(commands, root, "password", TextFieldKind::Password);
    commands.entity(password).insert(AcctPassField{});
    spawn_action_button(commands, root, "Create Account", MenuAction::AdminCreateAccount);

    // The minimum height holds the place of the rows while the list is empty.
    commands.entity(root).spawn_child(Node{.direction = FlexDirection::Column,
                                           .min_height = px(120),
                                           .margin = {.top = px(10)},
                                           .row_gap = px(5)},
                                      AccountListRoot{});

    spawn_action_button(commands, root, "Back", MenuAction::Back);
    spawn_notice(commands, root);
}

void update_accounts(MenuButtonPresses buttons,
                     Query<const Interaction&, const AcctGrantToggle&, Changed<Interaction>> toggles,
                     Query<const TextField&, With<AcctNameField>> name_fields,
                     Query<const TextField&, With<AcctPassField>> password_fields,
                     Query<Entity, With<AccountListRoot>> list_roots, Res<AdminAccounts> accounts,
                     ResMut<Session> session, ResMut<NetClient> net, ResMut<NextState<AppState>> next,
                     Local<std::uint64_t> seen_revision, Commands commands) {
    // Checked on every run, ahead of all input, so a session without the admin right returns to
    // the characters screen and its presses are dropped.
    if (!session.get().is_admin) {
        next->set(AppState::Characters);
        return;
    }

    // Rows are rebuilt only for a new revision. Replacing them on every run would also replace the
    // grant buttons, and their Interaction state would be lost with them.
    if (accounts->revision != *seen_revision) {
        *seen_revision = accounts->revision;
        list_roots.each([&](Entity list_root) {
            // The old rows must go first, or the new ones would be added below them. This also
            // removes the line shown for an empty list.
            commands.entity(list_root).despawn_descendants();
            if (accounts->accounts.empty()) {
                spawn_text(commands, list_root, NO_ACCOUNTS_TEXT, 13, Rgba{0.95f, 0.95f, 0.95f, 0.5f});
                return;
            }
            for (const proto::AdminAccountInfo& account : accounts->accounts) {
                spawn_account_row(commands, list_root, account);
            }
        });
    }

    // The filter passes other changes of Interaction as well, such as a release, so the value
    // still has to be compared with Pressed.
    toggles.each([&](const Interaction& interaction, const AcctGrantToggle& toggle) {
        if (interaction == Interaction::Pressed) {
            (void)send_message(*net, proto::ClientMessage::SetAdmin{toggle.account_name, toggle.is_admin});
        }
    });

    for (const MenuAction action : pressed_menu_actions(buttons)) {
        switch (action) {
        case MenuAction::Back:
            next->set(AppState::Characters);
            break;
        case MenuAction::AdminCreateAccount: {
            // Both fields are read at the moment of the press. If either is empty, only the status
            // text changes and nothing is sent.
            const std::string name = first_field_text(name_fields);
            const std::string password = first_field_text(password_fields);
            if (name.empty() || password.empty()) {
                session->status = NAME_AND_PASSWORD_REQUIRED_TEXT;
            } else {
                (void)send_message(*net, proto::ClientMessage::AdminCreateAccount{name, password});
            }
            break;
        }
        default:
            break;
        }
    }
}

} // namespace velmora::client
