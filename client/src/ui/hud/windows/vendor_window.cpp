#include "ui/hud/windows/window_bodies.hpp"

namespace velmora::client {

void build_vendor_window(Commands&, Entity, const VendorShop&, std::string_view, const VendorUi&) {}

} // namespace velmora::client
