#include "ui/screens/create.hpp"

#include <algorithm>

namespace velmora::client {

std::string_view class_building(std::string_view class_name) {
    if (class_name == "Priest") {
        return "Chapel";
    }
    if (class_name == "Rogue") {
        return "Tavern";
    }
    return {};
}

bool class_locked(std::string_view class_name, std::span<const std::string> unlocked) {
    if (class_building(class_name).empty()) {
        return false;
    }
    return std::find(unlocked.begin(), unlocked.end(), class_name) == unlocked.end();
}

std::string locked_class_status(std::string_view class_name) {
    return std::string(class_name) + " is locked — this server needs a " +
           std::string(class_building(class_name)) + ".";
}

std::string class_hint(std::string_view class_name, std::span<const std::string> unlocked) {
    if (!class_locked(class_name, unlocked)) {
        return {};
    }
    return "Locked — needs a " + std::string(class_building(class_name)) + " on this server";
}

} // namespace velmora::client
