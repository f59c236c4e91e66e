// Server text in the status line: a few lines at most, cut on character boundaries.
#include "dispatch/status_text.hpp"

#include "support/client_app.hpp"

#include <gtest/gtest.h>

namespace velmora::client {
namespace {

using SM = proto::ServerMessage;
using testing::ClientApp;

std::string repeat(std::string_view piece, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) {
        out.append(piece);
    }
    return out;
}

const std::string kCut = std::string(kStatusEllipsis);

TEST(StatusLineText, KeepsAFewLinesOfBoundedLength) {
    static_assert(kStatusMaxLines == 3 && kStatusMaxLineChars == 160,
                  "the cases below are written for these");
    struct Case {
        const char* name;
        std::string text;
        std::string shown;
    };
    const std::string full_line(160, 'a');
    // The limit counts characters and not bytes, and the ellipsis is added on top of it. The mixed
    // piece is four characters in ten bytes, so 40 repeats make exactly 160 characters and stay
    // whole, although they take 400 bytes. In the four-byte case the x uses one place, which
    // leaves room for 159 emoji. A line cut short and lines left out are marked separately, so one
    // text can carry the ellipsis twice.
    const std::vector<Case> cases = {
        {"empty", "", ""},
        {"short text unchanged", "Wrong password.", "Wrong password."},
        {"a line of exactly the limit", full_line, full_line},
        {"one character over", full_line + "b", full_line + kCut},
        {"one long line of a MiB", std::string(1 << 20, 'x'), std::string(160, 'x') + kCut},
        {"three lines unchanged", "one\ntwo\nthree", "one\ntwo\nthree"},
        {"a fourth line is left out", "one\ntwo\nthree\nfour", "one\ntwo\nthree" + kCut},
        {"thousands of lines", repeat("line\n", 5000), "line\nline\nline" + kCut},
        {"a long line between short ones", "first\n" + std::string(300, 'm') + "\nlast",
         "first\n" + std::string(160, 'm') + kCut + "\nlast"},
        {"a cut line and left-out lines", std::string(170, 'a') + "\nb\nc\nd",
         std::string(160, 'a') + kCut + "\nb\nc" + kCut},
        {"two-byte characters count once", repeat("\u00e9", 200), repeat("\u00e9", 160) + kCut},
        {"four-byte characters are never split", "x" + repeat("\U0001F600", 200),
         "x" + repeat("\U0001F600", 159) + kCut},
        {"mixed widths at the limit", repeat("a\u00e9\u20ac\U0001F600", 40),
         repeat("a\u00e9\u20ac\U0001F600", 40)},
        {"mixed widths over the limit", repeat("a\u00e9\u20ac\U0001F600", 41) + "\nnext",
         repeat("a\u00e9\u20ac\U0001F600", 40) + kCut + "\nnext"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(status_line_text(c.text), c.shown);
    }
}

// Every server text that reaches the status line passes the bound: refusals, and the reason shown
// when the server refuses and then hangs up.
TEST(StatusLineText, ServerRefusalsAreShownShortened) {
    // Only the first three short lines may be shown, followed by the ellipsis; the huge tail after
    // the thousand lines must not appear.
    const std::string long_reason = repeat("no\n", 1000) + std::string(1 << 20, 'r');
    const std::vector<SM> refusals = {
        SM::ConnectFail{long_reason},         SM::LoginFail{long_reason},
        SM::CreateAccountFail{long_reason},   SM::CreateCharacterFail{long_reason},
        SM::SelectCharacterFail{long_reason}, SM::DeleteCharacterFail{long_reason},
        SM::PasswordChangeFail{long_reason},  SM::AdminActionFail{long_reason},
    };
    for (const SM& refusal : refusals) {
        SCOPED_TRACE(refusal.index());
        ClientApp client;
        client.go_to(AppState::Login);
        client.deliver({refusal});
        EXPECT_EQ(client.session().status, "no\nno\nno" + kCut);

        // Here refusal and hang-up meet in one update. The plain lost-connection reason gives way
        // to the refusal, and the prefix goes in front of its first line.
        ClientApp hung_up;
        hung_up.go_to(AppState::Login);
        hung_up.net().inbox.push_back(refusal);
        hung_up.net().reason = std::string(net_reason::kConnectionLost);
        hung_up.app.update();
        EXPECT_EQ(hung_up.session().status, "Disconnected: no\nno\nno" + kCut);
    }
    // A refusal without line breaks meets the other limit, the 160 characters of a single line.
    ClientApp client;
    client.go_to(AppState::Login);
    client.deliver({SM::ConnectFail{std::string(1 << 20, 'w')}});
    EXPECT_EQ(client.session().status, std::string(160, 'w') + kCut);

    // The server's protocol version comes back inside the mismatch reason.
    client.deliver({SM::ConnectOk{std::string(1 << 20, 'v'), false}});
    // The delivery only records the mismatch; one more update is needed to report it.
    client.app.update();
    const std::string prefix = "Disconnected: Version mismatch (server ";
    // The prefix counts towards the line: it has 39 characters, so 121 of the v's fit before the
    // ellipsis. The rest of the reason, with the client's own version, is cut off.
    EXPECT_EQ(client.session().status, prefix + std::string(kStatusMaxLineChars - prefix.size(), 'v') + kCut);
}

} // namespace
} // namespace velmora::client
