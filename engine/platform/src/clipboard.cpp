/*
 * Reads and writes text through SDL's clipboard or, when not the system one, through a string held
 * in the object.
 */
#include <velmora/platform/clipboard.hpp>

#include <SDL.h>

namespace velmora {

std::optional<std::string> Clipboard::get_text() const {
    if (!system_) {
        // The flag tells a stored empty string from nothing stored yet.
        return has_local_ ? std::optional<std::string>(local_) : std::nullopt;
    }
    if (SDL_HasClipboardText() != SDL_TRUE) {
        return std::nullopt;
    }
    char* text = SDL_GetClipboardText();
    if (text == nullptr) {
        return std::nullopt;
    }
    // Copied first, because SDL's buffer must be freed by the caller.
    std::string out(text);
    SDL_free(text);
    return out;
}

base::Status Clipboard::set_text(const std::string& text) {
    if (!system_) {
        local_ = text;
        has_local_ = true;
        return base::Ok{};
    }
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        return base::Error{SDL_GetError()};
    }
    return base::Ok{};
}

} // namespace velmora
