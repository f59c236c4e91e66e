#pragma once
// What a pressed menu button means. Each screen handles the values it knows and ignores the rest.
#include <cstdint>

namespace velmora::client {

enum class MenuAction : std::uint8_t {
    JoinServer = 0,
    Info = 1,
    Settings = 2,
    Quit = 3,
    Connect = 4,
    LocalServer = 5,
    DefaultServer = 6,
    Back = 7,
    Login = 8,
    CreateAccount = 9,
    EnterWorld = 10,
    CreateNew = 11,
    DeleteSelected = 12,
    CreateCharacter = 13,
    Accounts = 14,
    AdminCreateAccount = 15,
    ChangePassword = 16,
    ToggleFullscreen = 17,
    ToggleVsync = 18,
    FrameLimitDown = 19,
    FrameLimitUp = 20,
    ToggleRemember = 21,
};

// Marks a button whose background follows the pointer (rest, hovered, pressed).
struct MenuButton {};

// Marks the top-level node of a menu screen; the whole tree goes when the screen's state is left.
struct MenuRoot {};

// Marks the status line of a menu screen; it always shows the session's status text.
struct NoticeText {};

} // namespace velmora::client
