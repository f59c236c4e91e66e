#pragma once
// The UI toolkit's node parts, named without their namespace in the screens' code.
#include <velmora/ecs/query.hpp>
#include <velmora/ui/components.hpp>

namespace velmora::client {

using ui::Align;
using ui::BackgroundColor;
using ui::BorderColor;
using ui::BorderRadius;
using ui::Display;
using ui::Edges;
using ui::FlexDirection;
using ui::GlobalZIndex;
using ui::ImageNode;
using ui::Interaction;
using ui::Justify;
using ui::Node;
using ui::percent;
using ui::Pointer;
using ui::PointerPolicy;
using ui::PositionType;
using ui::px;
using ui::RightInteraction;
using ui::Text;
using ui::Val;

// Writes a colour component only when the colour differs, so that readers of changes see real ones.
template <class Colored>
void set_color_if_neq(Mut<Colored>& target, ui::Color color) {
    if (!(target.get().color == color)) {
        target->color = color;
    }
}

} // namespace velmora::client
