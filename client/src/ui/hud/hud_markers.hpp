#pragma once
// Marker components of the fixed HUD tree that `setup_hud` builds. Each marks the node a HUD system
// reads or writes; none holds data.

namespace velmora::client {

// The two roots.
struct HudRoot {};
struct WorldLabelLayer {}; // full-window, pointer-transparent parent of the world name labels

// The own plate.
struct PlayerPlateText {};
struct PlayerHpBar {};
struct PlayerXpBar {};
struct BuffIconBread {};
struct PlayerBuffText {};
struct BuffIconCampfire {};

// The target plate.
struct TargetPlate {};
struct TargetPlateText {};
struct TargetHpBarBg {};
struct TargetHpBar {};

// The chat box and the chat bar.
struct ChatBox {};
struct ChatLogText {};
struct ChatScrollTrack {};
struct ChatScrollThumb {};
struct ChatBar {};       // the chat input line; carries a `TextField`
struct ChatInputText {}; // the chat bar's own label

// The picture of the item being dragged.
struct HeldItemVisual {};

// The frame counter.
struct FpsText {};

// The "Tune" button of the tool row.
struct TuningOpenButton {};

// The gather bar: frame, fill and percentage label.
struct GatherBar {};
struct GatherBarFill {};
struct GatherBarLabel {};

// The tooltip box and its text.
struct TooltipRoot {};
struct TooltipBox {};

} // namespace velmora::client
