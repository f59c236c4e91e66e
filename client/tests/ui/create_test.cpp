// The create-character screen.
#include "screen_harness.hpp"

#include "ui/screens/create.hpp"

namespace velmora::client::testing {
namespace {

using proto::ClientMessage;

// The constructor fills the session but runs no frame, so a test can still change what the screen
// will find when it is built, such as a class chosen earlier. `start` then sets the unlocked
// classes and runs the first frames; the lookups below need it to have been called.
class Create : public ::testing::Test {
  protected:
    Create() : h(AppState::CreateCharacter) {
        h.connect();
        h.session().max_characters = 3;
        h.session().characters = {{"Aria", "Warrior", 1, {}}};
    }
    void start(std::vector<std::string> unlocked) {
        h.session().unlocked_classes = std::move(unlocked);
        h.frame();
        h.frame();
    }
    Entity class_button(std::string_view name) {
        for (Entity e : h.all_with<ClassButton>()) {
            if (h.world().get<ClassButton>(e)->class_name == name) {
                return e;
            }
        }
        // Records a failure without ending the test, and hands back an empty entity.
        ADD_FAILURE() << "no class button " << name;
        return {};
    }
    Rgba colour(std::string_view name) { return h.world().get<BackgroundColor>(class_button(name))->color; }
    std::string hint() { return h.text_of(h.one_with<ClassHintText>()); }
    // The click gives the field the focus that typing needs.
    void type_name(const std::string& name) {
        h.click(h.one_with<CharNameField>());
        h.type(name);
    }

    TempFolder folder;
    ScreenHarness h;
};

TEST_F(Create, BuildsItsScreen) {
    start({});
    // The empty strings are text nodes that exist from the start but have nothing to say yet; the
    // class hint is one of them.
    EXPECT_EQ(h.texts_under(h.one_with<MenuRoot>()),
              (std::vector<std::string>{"Create Character", "Characters: 1/3", "character name",
                                        "Class:", "Warrior", "Rogue", "Priest", "", "Create", "Back", ""}));
    EXPECT_EQ(h.field(h.one_with<CharNameField>()).max_len, 24u);
}

TEST_F(Create, LockedClassesAreFadedAndExplainThemselves) {
    start({});
    EXPECT_EQ(h.session().selected_class, "Warrior");
    EXPECT_EQ(colour("Warrior"), colours::selected);
    EXPECT_EQ(colour("Rogue"), colours::locked);
    EXPECT_EQ(colour("Priest"), colours::locked);
    // Pressing a locked class only explains itself in the status line. The selection stays on
    // Warrior, so the hint about a locked selection stays empty.
    h.click(class_button("Rogue"));
    EXPECT_EQ(h.session().status, "Rogue is locked \xE2\x80\x94 this server needs a Tavern.");
    EXPECT_EQ(h.session().selected_class, "Warrior");
    EXPECT_EQ(hint(), "");
}

TEST_F(Create, UnlockedPriestCanBeChosenAndCreated) {
    start({"Priest"});
    h.click(class_button("Priest"));
    EXPECT_EQ(h.session().selected_class, "Priest");
    EXPECT_EQ(colour("Priest"), colours::selected);
    EXPECT_EQ(colour("Warrior"), colours::button_rest);
    EXPECT_EQ(hint(), "");
    type_name("Mira Vale");
    (void)h.sent();
    h.click(MenuAction::CreateCharacter);
    EXPECT_EQ(h.sent(), (std::vector<ClientMessage>{ClientMessage::CreateCharacter{"Mira Vale", "Priest"}}));
    EXPECT_EQ(h.state(), AppState::CreateCharacter) << "the server's confirmation closes the screen";
}

TEST_F(Create, LowerCaseUnlockDoesNotCount) {
    start({"priest"});
    // Names are compared with their case, so "priest" does not unlock Priest.
    EXPECT_EQ(colour("Priest"), colours::locked);
}

TEST_F(Create, ClassLockedSinceTheLastVisitBlocksCreate) {
    // Set before the first frame, as if left from an earlier visit. The screen keeps the locked
    // choice and shows the hint at once; the status line speaks up only when Create is pressed.
    h.session().selected_class = "Rogue";
    start({});
    EXPECT_EQ(hint(), "Locked \xE2\x80\x94 needs a Tavern on this server");
    type_name("Zed");
    (void)h.sent();
    h.click(MenuAction::CreateCharacter);
    EXPECT_TRUE(h.sent().empty());
    EXPECT_EQ(h.session().status, "Pick an unlocked class.");
}

TEST_F(Create, EmptyNameDoesNothingButSpacesAreAName) {
    start({});
    (void)h.sent();
    h.click(MenuAction::CreateCharacter);
    EXPECT_TRUE(h.sent().empty());
    // An empty name is refused silently, without a status text.
    EXPECT_EQ(h.session().status, "");
    type_name("   ");
    h.click(MenuAction::CreateCharacter);
    EXPECT_EQ(h.sent(), (std::vector<ClientMessage>{ClientMessage::CreateCharacter{"   ", "Warrior"}}));
}

TEST_F(Create, NameStopsAtTwentyFourBytes) {
    start({});
    // The limit counts bytes. After 23 letters the two-byte character would make 25, so it is
    // dropped whole and not cut in half. The "x" then fills byte 24, and the "y" no longer fits.
    type_name(std::string(23, 'n') + "\xC3\xA4" + "xy");
    EXPECT_EQ(h.field(h.one_with<CharNameField>()).text, std::string(23, 'n') + "x");
}

TEST_F(Create, BackReturnsToCharacters) {
    start({});
    h.click(MenuAction::Back);
    EXPECT_EQ(h.state(), AppState::Characters);
}

} // namespace
} // namespace velmora::client::testing
