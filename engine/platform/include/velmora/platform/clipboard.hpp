#pragma once

#include <velmora/base/result.hpp>

#include <optional>
#include <string>

namespace velmora {

// Resource: the text clipboard. With a window it is the system clipboard; headless it is a
// private one, so tools and tests behave the same.
class Clipboard {
  public:
    explicit Clipboard(bool system) : system_(system) {}
    // The clipboard's text, or none when it holds no text.
    [[nodiscard]] std::optional<std::string> get_text() const;
    // Fails with the system's reason when it refused the text.
    [[nodiscard]] base::Status set_text(const std::string& text);
    [[nodiscard]] bool is_system() const { return system_; }

  private:
    bool system_;
    std::string local_;
    bool has_local_ = false;
};

} // namespace velmora
