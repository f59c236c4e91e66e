#pragma once
// Builds one window body in a bare world and reads the node tree back: children in order, texts,
// icons and the components a cell carries, so that body tests compare short descriptions.
#include "proto/records.hpp"
#include "ui/hud/icon_paths.hpp"
#include "ui/hud/tooltip_text.hpp"
#include "ui/widgets/ui_nodes.hpp"

#include <velmora/ecs/commands.hpp>
#include <velmora/ecs/hierarchy.hpp>
#include <velmora/ecs/world.hpp>

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace velmora::client::testing {

class WindowBodyTree {
  public:
    WindowBodyTree() : body(world.spawn(Node{})) {}

    // Runs `build(commands, body)` and applies its commands.
    template <class Build>
    void build(Build&& build_body) {
        CommandQueue queue;
        Commands commands(world, queue);
        build_body(commands, body);
        queue.apply(world);
    }

    [[nodiscard]] std::vector<Entity> children(Entity e) const {
        const Children* children = world.get<Children>(e);
        return children != nullptr ? children->entities : std::vector<Entity>{};
    }
    [[nodiscard]] std::vector<Entity> content() const { return children(body); }

    // The text of a text node, "" for any other node.
    [[nodiscard]] std::string text(Entity e) const {
        const Text* text = world.get<Text>(e);
        return text != nullptr ? text->text : std::string{};
    }
    // The texts of the children of `e`, in order (nodes without text give "").
    [[nodiscard]] std::vector<std::string> child_texts(Entity e) const {
        std::vector<std::string> texts;
        for (Entity child : children(e)) {
            texts.push_back(text(child));
        }
        return texts;
    }
    // The text under a button-like node: its first child's text.
    [[nodiscard]] std::string label(Entity e) const {
        const auto kids = children(e);
        return kids.empty() ? std::string{} : text(kids.front());
    }

    // Every descendant of `root` carrying `C`, depth first, children in order.
    template <class C>
    [[nodiscard]] std::vector<Entity> with(Entity root) const {
        std::vector<Entity> found;
        for (Entity e : world.descendants(root)) {
            if (world.has<C>(e)) {
                found.push_back(e);
            }
        }
        return found;
    }
    template <class C>
    [[nodiscard]] std::vector<Entity> with() const {
        return with<C>(body);
    }

    // An item cell in a few words: "icon=<file> <text>@<corner><font size> tip=<item>|<extra>"; an
    // empty cell is "". Corners: R for a label at the right edge, L at the left.
    [[nodiscard]] std::string describe_cell(Entity cell) const {
        std::string out;
        const auto add = [&out](const std::string& part) { out += out.empty() ? part : " " + part; };
        for (Entity child : children(cell)) {
            if (const IconPath* icon = world.get<IconPath>(child)) {
                add("icon=" + icon_file(icon->path));
            } else if (const Text* label = world.get<Text>(child)) {
                const Node* node = world.get<Node>(child);
                const bool left = node != nullptr && node->left == px(2);
                add(label->text + "@" + (left ? "L" : "R") +
                    std::to_string(static_cast<int>(label->font_size)));
            }
        }
        if (const TooltipItem* tip = world.get<TooltipItem>(cell)) {
            add("tip=" + tip->item_name + "|" + tip->extra);
        }
        return out;
    }

    // The file name of an item or coin picture without its folder and ".png".
    [[nodiscard]] static std::string icon_file(std::string_view path) {
        constexpr std::string_view folder = "textures/items/";
        if (path.starts_with(folder)) {
            path.remove_prefix(folder.size());
        }
        if (path.ends_with(".png")) {
            path.remove_suffix(4);
        }
        return std::string(path);
    }

    World world;
    Entity body;
};

inline proto::ItemStack stack(std::string name, std::int32_t amount) {
    return proto::ItemStack{.name = std::move(name), .amount = amount, .stack_size = 20, .type = "Food"};
}

} // namespace velmora::client::testing
