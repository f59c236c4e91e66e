// The characters screen and the password panel it opens.
#include "screen_harness.hpp"

#include "ui/hud/pause.hpp"
#include "ui/screens/characters.hpp"

namespace velmora::client::testing {
namespace {

using proto::CharacterSummary;
using proto::ClientMessage;

// Each test starts on the characters screen with a connected session, a limit of three characters
// and one frame already run. That frame makes the screen ask for the list, so the request is
// waiting in `h.sent()` when the test body begins. `sent()` hands over what has gathered and
// starts afresh, which is why tests that compare messages first call it and drop the result. Rows
// appear only after `receive_list`.
class Characters : public ::testing::Test {
  protected:
    Characters() : h(AppState::Characters) {
        h.connect();
        h.session().max_characters = 3;
        h.frame();
    }
    // What the dispatcher does when the server's list arrives.
    void receive_list(std::vector<CharacterSummary> list) {
        // The list and its revision change together before the frame runs, so that frame sees
        // both.
        h.session().characters = std::move(list);
        h.session().characters_rev += 1;
        h.frame();
    }
    // Returns the children of the list root, whatever they are: besides pressable rows this can be
    // the hint of an empty list or the line counting the rest. It looks them up afresh on each
    // call, so no entity from an earlier list is kept.
    std::vector<Entity> rows() { return h.children_of(h.one_with<CharacterListRoot>()); }
    // `at` throws for a row that is not there, which fails the test instead of reading past the
    // end.
    Entity row(std::size_t i) { return rows().at(i); }
    Rgba row_colour(std::size_t i) { return h.world().get<BackgroundColor>(row(i))->color; }

    // Declared before `h`, so the folder is made before the harness and destroyed after it.
    TempFolder folder;
    ScreenHarness h;
    const std::vector<CharacterSummary> two{{"Aria", "Priest", 3, {}}, {"Bran", "Rogue", 7, {}}};
};

TEST_F(Characters, AsksForTheListAndStartsWithoutSelection) {
    EXPECT_EQ(h.sent(), (std::vector<ClientMessage>{ClientMessage::ListCharacters{}}));
    EXPECT_FALSE(h.session().selected.has_value());
    EXPECT_EQ(h.text_of(h.one_with<CharacterSlotText>()), "Characters: 0/3");
    EXPECT_TRUE(rows().empty()) << "rows wait for the server's list";
    EXPECT_EQ(h.all_with<CharPreviewImage>().size(), 1u);
}

TEST_F(Characters, ButtonsOfAPlayerAndOfAnAdmin) {
    // Walks a fixed order of actions and skips those without a button, so the result tells which
    // buttons exist and how they are labelled, not where they sit on the screen.
    const auto labels = [](ScreenHarness& s) {
        std::vector<std::string> out;
        for (MenuAction a : {MenuAction::EnterWorld, MenuAction::CreateNew, MenuAction::DeleteSelected,
                             MenuAction::ChangePassword, MenuAction::Accounts, MenuAction::Back}) {
            if (auto b = s.button(a)) {
                out.push_back(s.label_of(*b));
            }
        }
        return out;
    };
    EXPECT_EQ(labels(h),
              (std::vector<std::string>{"Join Server", "Create New", "Delete Selected", "Password", "Back"}));
    // The second harness gets its own folder, again declared first so that it outlives the
    // harness.
    TempFolder inner;
    ScreenHarness admin(AppState::Characters);
    admin.session().is_admin = true;
    admin.frame();
    EXPECT_EQ(labels(admin), (std::vector<std::string>{"Join Server", "Create New", "Delete Selected",
                                                       "Password", "Accounts", "Back"}));
}

TEST_F(Characters, AHugeListShowsAFewRowsAndKeepsTheButtons) {
    struct Case {
        std::size_t characters;
        std::size_t rows; // pressable rows shown
        const char* more; // the line under them, or nullptr
    };
    // The limit is 32 rows, as `Hero31` below is the last one shown. One character above it gives
    // 33 - 32 = 1 more, and 65536 gives 65536 - 32 = 65504 more. Exactly 32 must give no extra
    // line.
    const std::vector<Case> cases = {
        {MAX_CHARACTER_ROWS, MAX_CHARACTER_ROWS, nullptr},
        {MAX_CHARACTER_ROWS + 1, MAX_CHARACTER_ROWS, "\u2026 and 1 more"},
        {65'536, MAX_CHARACTER_ROWS, "\u2026 and 65504 more"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.characters);
        std::vector<CharacterSummary> list;
        for (std::size_t i = 0; i < c.characters; ++i) {
            list.push_back({"Hero" + std::to_string(i), "Warrior", 1, {}});
        }
        receive_list(std::move(list));

        const std::vector<Entity> children = rows();
        // The counting line is a child of the same root, so it adds one to the rows when it is
        // expected.
        ASSERT_EQ(children.size(), c.rows + (c.more ? 1 : 0));
        for (std::size_t i = 0; i < c.rows; ++i) {
            ASSERT_NE(h.world().get<CharacterRow>(children[i]), nullptr);
            EXPECT_EQ(h.world().get<CharacterRow>(children[i])->index, i);
        }
        if (c.more) {
            EXPECT_EQ(h.world().get<CharacterRow>(children.back()), nullptr) << "the line is not a row";
            EXPECT_EQ(h.text_of(children.back()), c.more);
        }
        EXPECT_EQ(h.text_of(h.one_with<CharacterSlotText>()),
                  "Characters: " + std::to_string(c.characters) + "/3");
        // The whole screen stays a few dozen nodes, however long the list.
        EXPECT_LT(h.all_with<Node>().size(), 120u);
    }
    // The last row can be chosen, and the buttons still work.
    h.click(row(MAX_CHARACTER_ROWS - 1));
    // The list of 65536 is still shown here. The selection is an index counted from zero, so the
    // last pressable row is 31 and joining must send `Hero31`.
    EXPECT_EQ(h.session().selected, MAX_CHARACTER_ROWS - 1);
    (void)h.sent();
    h.click(MenuAction::EnterWorld);
    EXPECT_EQ(h.sent(), (std::vector<ClientMessage>{ClientMessage::SelectCharacter{"Hero31"}}));
    h.click(MenuAction::Back);
    EXPECT_EQ(h.state(), AppState::Login);
}

TEST_F(Characters, ListArrivesAsRows) {
    receive_list(two);
    ASSERT_EQ(rows().size(), 2u);
    EXPECT_EQ(h.label_of(row(0)), "Aria  [Priest]  Lv 3");
    EXPECT_EQ(h.label_of(row(1)), "Bran  [Rogue]  Lv 7");
    EXPECT_EQ(row_colour(0), colours::button_rest);
    EXPECT_EQ(h.text_of(h.one_with<CharacterSlotText>()), "Characters: 2/3");
}

TEST_F(Characters, EmptyListShowsTheHintAndJoinDoesNothing) {
    receive_list({});
    // The hint is itself a child of the list root, so an empty list has one child and not zero.
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(h.text_of(row(0)), "No characters yet \xE2\x80\x94 create one!");
    (void)h.sent();
    h.click(MenuAction::EnterWorld);
    EXPECT_TRUE(h.sent().empty());
}

TEST_F(Characters, SelectingARowHighlightsItAndJoinSendsItsName) {
    receive_list(two);
    (void)h.sent();
    h.click(row(1));
    // Index 1 is Bran, and it is his name, not the index, that goes to the server below.
    EXPECT_EQ(h.session().selected, 1u);
    EXPECT_EQ(row_colour(1), colours::selected);
    EXPECT_EQ(row_colour(0), colours::button_rest);
    h.click(MenuAction::EnterWorld);
    EXPECT_EQ(h.sent(), (std::vector<ClientMessage>{ClientMessage::SelectCharacter{"Bran"}}));
    EXPECT_EQ(h.session().character_name, "Bran");
    EXPECT_EQ(h.state(), AppState::Characters) << "the server's confirmation moves on, not the button";
}

TEST_F(Characters, DeleteSendsOnceAndClearsTheSelection) {
    receive_list(two);
    (void)h.sent();
    h.click(row(0));
    h.click(MenuAction::DeleteSelected);
    EXPECT_EQ(h.sent(), (std::vector<ClientMessage>{ClientMessage::DeleteCharacter{"Aria"}}));
    // The selection goes at once, without waiting for the server's new list.
    EXPECT_FALSE(h.session().selected.has_value());
    // Bran moves from index 1 to index 0, where Aria was. Had index 0 stayed selected, he would be
    // highlighted and the next two presses would delete him or join with him. With no selection
    // both send nothing.
    receive_list({two[1]});
    EXPECT_EQ(row_colour(0), colours::button_rest) << "the character that moved up is not selected";
    h.click(MenuAction::DeleteSelected);
    h.click(MenuAction::EnterWorld);
    EXPECT_TRUE(h.sent().empty());
}

TEST_F(Characters, CreateNewRespectsTheLimit) {
    // Two characters against a limit of two: the list is exactly full, and that already blocks
    // creating another.
    h.session().max_characters = 2;
    receive_list(two);
    h.click(MenuAction::CreateNew);
    EXPECT_EQ(h.state(), AppState::Characters);
    EXPECT_EQ(h.session().status, "No free character slots \xE2\x80\x94 a Small House adds 2.");
    EXPECT_EQ(h.text_of(h.one_with<CharacterSlotText>()), "Characters: 2/2");

    // Only the limit changes here, not the list or its revision, and the slot text must still
    // follow.
    h.session().max_characters = UNLIMITED_CHARACTERS;
    h.frame();
    EXPECT_EQ(h.text_of(h.one_with<CharacterSlotText>()), "Characters: 2 (\xE2\x88\x9E)");
    h.click(MenuAction::CreateNew);
    EXPECT_EQ(h.state(), AppState::CreateCharacter);
}

TEST_F(Characters, BackKeepsTheConnection) {
    h.click(MenuAction::Back);
    EXPECT_EQ(h.state(), AppState::Login);
    EXPECT_TRUE(h.net().connected);
}

TEST_F(Characters, AccountsOnlyForAdmins) {
    // A stray Accounts action from a player is ignored.
    h.world().spawn(Interaction::Pressed, MenuAction::Accounts);
    h.frame();
    EXPECT_EQ(h.state(), AppState::Characters);
    h.session().is_admin = true;
    h.world().spawn(Interaction::Pressed, MenuAction::Accounts);
    h.frame();
    EXPECT_EQ(h.state(), AppState::Accounts);
}

TEST_F(Characters, ReenteringStartsWithoutSelection) {
    receive_list(two);
    h.click(row(0));
    h.click(MenuAction::CreateNew);
    ASSERT_EQ(h.state(), AppState::CreateCharacter);
    h.click(MenuAction::Back);
    ASSERT_EQ(h.state(), AppState::Characters);
    EXPECT_FALSE(h.session().selected.has_value());
    // Two clicks away and back are enough to empty the list. `receive_list` then raises the
    // revision as a real reply would, and the rows return even though the characters are the same
    // as before.
    EXPECT_TRUE(rows().empty()) << "rows come back with the reply to the new list request";
    receive_list(two);
    EXPECT_EQ(rows().size(), 2u);
}

TEST_F(Characters, PasswordPanelOpensSubmitsAndCloses) {
    (void)h.sent();
    h.click(MenuAction::ChangePassword);
    EXPECT_TRUE(h.hud().pw_change_open);
    // One more frame runs between the raised flag and the lookup of the panel's entities.
    h.frame();
    const Entity panel = h.one_with<PwChangeRoot>();
    EXPECT_TRUE(h.world().has<MenuRoot>(panel));
    h.click(h.one_with<PwOldField>());
    h.type("old pw");
    h.click(h.one_with<PwNewField>());
    h.type("new pw");
    // The six characters of the new password show as six stars, followed by the caret.
    EXPECT_EQ(h.label_of(h.one_with<PwNewField>()), "******_");
    // Sorts the panel's buttons by their action. Whatever is not `Submit` lands in `cancel`, so a
    // third kind of action would need its own branch here.
    Entity submit{}, cancel{};
    for (Entity e : h.all_with<PwAction>()) {
        (*h.world().get<PwAction>(e) == PwAction::Submit ? submit : cancel) = e;
    }
    // Two presses send two equal messages: the first neither empties the fields nor blocks the
    // button while the answer is awaited.
    h.click(submit);
    h.click(submit);
    EXPECT_EQ(h.sent(), (std::vector<ClientMessage>{ClientMessage::ChangePassword{"old pw", "new pw"},
                                                    ClientMessage::ChangePassword{"old pw", "new pw"}}));
    EXPECT_TRUE(h.hud().pw_change_open) << "the server's answer closes the panel";
    // Puts the focus back into a field, so that cancelling has a focus to clear.
    h.click(h.one_with<PwNewField>());
    h.click(cancel);
    EXPECT_FALSE(h.hud().pw_change_open);
    EXPECT_FALSE(h.focus().field.has_value());
    h.frame();
    EXPECT_TRUE(h.all_with<PwChangeRoot>().empty());
}

TEST_F(Characters, LeavingClosesThePasswordPanel) {
    h.click(MenuAction::ChangePassword);
    h.frame();
    ASSERT_EQ(h.all_with<PwChangeRoot>().size(), 1u);
    h.click(MenuAction::Back);
    EXPECT_FALSE(h.hud().pw_change_open);
    // No further frame is run after Back: the panel has to go together with the screen.
    EXPECT_TRUE(h.all_with<PwChangeRoot>().empty());
}

} // namespace
} // namespace velmora::client::testing
