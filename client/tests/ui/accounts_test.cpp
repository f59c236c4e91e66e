// The accounts screen of admins.
#include "screen_harness.hpp"

#include "ui/screens/accounts.hpp"

namespace velmora::client::testing {
namespace {

using proto::AdminAccountInfo;
using proto::ClientMessage;

// Opens the accounts screen as a connected admin. The admin flag is set before the first frame
// because the screen leaves for Characters without it, and that frame also sends the request for
// the list.
class Accounts : public ::testing::Test {
  protected:
    Accounts() : h(AppState::Accounts) {
        h.world().init_resource<AdminAccounts>();
        h.connect();
        h.session().is_admin = true;
        h.frame();
    }
    // Stands in for the server's answer by filling the resource directly. The revision goes up
    // each time, so a list equal to the last one still counts as a new delivery.
    void receive(std::vector<AdminAccountInfo> list) {
        auto& accounts = *h.world().resource_mut<AdminAccounts>();
        accounts.accounts = std::move(list);
        accounts.revision += 1;
        h.frame();
    }
    std::vector<Entity> rows() { return h.children_of(h.one_with<AccountListRoot>()); }
    // In a row, child 0 is the account's text and child 1 the Grant or Revoke button. A row that
    // does not exist throws here.
    Entity toggle(std::size_t row) { return h.children_of(rows().at(row)).at(1); }

    // Declared before the harness, so the folder is destroyed after it.
    TempFolder folder;
    ScreenHarness h;
};

TEST_F(Accounts, AsksForTheListAndWaitsForIt) {
    EXPECT_EQ(h.sent(), (std::vector<ClientMessage>{ClientMessage::ListAccounts{}}));
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(h.texts_under(h.one_with<MenuRoot>()),
              (std::vector<std::string>{"Manage Accounts", "New account:", "account name", "password",
                                        "Create Account", "Back", ""}));
}

TEST_F(Accounts, RowsShowAdminMarkCountAndToggle) {
    receive({{"boss", true, 3}, {"anna", false, 0}});
    ASSERT_EQ(rows().size(), 2u);
    EXPECT_EQ(h.texts_under(rows()[0]), (std::vector<std::string>{"boss [ADMIN] (3 ch)", "Revoke"}));
    EXPECT_EQ(h.texts_under(rows()[1]), (std::vector<std::string>{"anna (0 ch)", "Grant"}));
    EXPECT_EQ(h.world().get<Text>(h.children_of(rows()[0]).at(0))->color, colours::selected);
    EXPECT_EQ(h.world().get<Text>(h.children_of(rows()[1]).at(0))->color, colours::text);
}

TEST_F(Accounts, EmptyListAndRepeatedLists) {
    receive({});
    EXPECT_EQ(h.texts_under(h.one_with<AccountListRoot>()), (std::vector<std::string>{"(no accounts)"}));
    receive({{"anna", false, 0}});
    // The second, identical delivery must replace the row and not add another one.
    receive({{"anna", false, 0}});
    EXPECT_EQ(rows().size(), 1u);
}

TEST_F(Accounts, GrantAndRevokeAskTheServer) {
    receive({{"boss", true, 3}, {"anna", false, 0}});
    (void)h.sent();
    // The list request was drained above, so only the messages of these two clicks remain, in
    // click order. Each asks for the opposite of the current flag: true for anna, false for boss.
    h.click(toggle(1));
    h.click(toggle(0));
    EXPECT_EQ(h.sent(), (std::vector<ClientMessage>{ClientMessage::SetAdmin{"anna", true},
                                                    ClientMessage::SetAdmin{"boss", false}}));
    EXPECT_EQ(h.texts_under(rows()[1]), (std::vector<std::string>{"anna (0 ch)", "Grant"}))
        << "the row waits for the server's new list";
}

TEST_F(Accounts, CreateAccountNeedsNameAndPassword) {
    (void)h.sent();
    h.click(h.one_with<AcctNameField>());
    h.type("newbie");
    h.click(MenuAction::AdminCreateAccount);
    // A name without a password is turned down on the client: the status says why and nothing is
    // sent.
    EXPECT_EQ(h.session().status, "Name and password required.");
    EXPECT_TRUE(h.sent().empty());
    h.click(h.one_with<AcctPassField>());
    h.type("pw");
    // The password shows one asterisk per typed character and a trailing underscore, so "pw" reads
    // "**_".
    EXPECT_EQ(h.label_of(h.one_with<AcctPassField>()), "**_");
    h.click(MenuAction::AdminCreateAccount);
    EXPECT_EQ(h.sent(), (std::vector<ClientMessage>{ClientMessage::AdminCreateAccount{"newbie", "pw"}}));
    // Sending the request leaves the typed name in its field.
    EXPECT_EQ(h.field(h.one_with<AcctNameField>()).text, "newbie");
}

TEST_F(Accounts, LosingAdminRightsOrBackLeaves) {
    h.session().is_admin = false;
    h.frame();
    EXPECT_EQ(h.state(), AppState::Characters);
}

TEST_F(Accounts, BackLeavesForCharacters) {
    h.click(MenuAction::Back);
    EXPECT_EQ(h.state(), AppState::Characters);
}

} // namespace
} // namespace velmora::client::testing
