/*
 * Pins down that a Style written with designated initialisers equals one filled member by member,
 * with the members left out holding their defaults.
 */
#include "velmora/ui/style.hpp"

#include <gtest/gtest.h>

using namespace velmora::ui;

TEST(Style, DesignatedInitialisersKeepTheDefaultsOfUnnamedMembers) {
    // Designated initialisers must follow declaration order, so reordering the members of Style
    // can stop this from compiling.
    const Style named{.direction = FlexDirection::Column,
                      .align_items = Align::Center,
                      .top = px(7),
                      .width = px(240),
                      .height = percent(50),
                      .margin = {.bottom = px(20)},
                      .row_gap = px(14)};
    Style by_hand;
    by_hand.direction = FlexDirection::Column;
    by_hand.align_items = Align::Center;
    by_hand.top = Val::px(7);
    by_hand.width = Val::px(240);
    by_hand.height = Val::percent(50);
    by_hand.margin.bottom = Val::px(20);
    by_hand.row_gap = Val::px(14);
    EXPECT_EQ(named, by_hand);
    EXPECT_EQ(named.margin.top, Val::px(0)) << "unnamed edges stay zero";
    EXPECT_TRUE(named.left.is_auto()) << "unnamed insets stay automatic";
    EXPECT_EQ(named.flex_shrink, 1);
    EXPECT_EQ(Style{}, Style());
}
