/*
 * Keeps the gear models on figures in step with their equipment. Each run first places the
 * existing gear by the current grips and reports failed loads, then goes through the carriers: a
 * figure's scene is searched once for bones, its equipment map is chosen, and its slots are
 * compared with what `GearAttach` last recorded. A changed slot loses its old models and gets new
 * ones under the recorded bones. The search has to come before the slot updates, because they find
 * bones only through `GearAttach::anchors`.
 */
#include "world/weapon/weapon_attach.hpp"

#include "rules/item_def.hpp"
#include "world/two_handed.hpp"
#include "world/weapon/gear_model.hpp"
#include "world/weapon/worn_mounts.hpp"

#include <velmora/app/log.hpp>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <array>
#include <string_view>
#include <vector>

namespace velmora::client {
namespace {

// Names must match exactly. A bone that a worn mount uses has to be listed here, or `anchor` finds
// nothing for it and the mount is skipped.
constexpr std::array<std::string_view, 7> kAnchorNames{"hand_r",      "hand_l",      "neck",       "hips",
                                                       "spine_pivot", "leg_l_pivot", "leg_r_pivot"};
// The character models' own shield, which held gear replaces.
constexpr std::array<std::string_view, 3> kHiddenNames{"shield", "shield_rim", "shield_boss"};
// Deeper than any model; only guards the walk up the hierarchy.
constexpr std::size_t kMaxDepth = 1024;
// Reported names are item names, so the set stays small; this caps it all the same.
constexpr std::size_t kMaxLoadReports = 1024;

// These names are looked up in the equipment map and also serve as keys in `GearAttach::equipped`.
// Worn slots record under their names in the same map, so no slot name may be used twice.
constexpr std::string_view kMainHand = "MainHand";
constexpr std::string_view kOffHand = "OffHand";

std::shared_ptr<spdlog::logger> world_log() {
    return log::logger("client::world");
}

template <class List>
bool listed(const List& list, std::string_view name) {
    for (const std::string_view entry : list) {
        if (entry == name) {
            return true;
        }
    }
    return false;
}

// Whether `e` lies below `root` (the root is not its own descendant).
bool is_descendant(const NodeParents& parents, Entity root, Entity e) {
    for (std::size_t depth = 0; depth < kMaxDepth; ++depth) {
        const auto parent = parents.get(e);
        if (!parent) {
            return false;
        }
        e = std::get<0>(*parent).entity;
        if (e == root) {
            return true;
        }
    }
    return false;
}

// `repose` calls this for each gear model on every run; the set of names already reported keeps
// the warning to one per item, however many figures carry it.
void report_failed_load(const SceneRoot* root, std::string_view item, GearLoadReports& reports) {
    if (root == nullptr || root->scene.is_null() || !root->scene.is_failed() ||
        reports.items.size() >= kMaxLoadReports) {
        return;
    }
    // `second` is true only when the name was not in the set yet.
    if (reports.items.emplace(item).second) {
        world_log()->warn("gear model of '{}' did not load; the figure is drawn without it", item);
    }
}

// The equipment map that decides an entity's gear; null when nothing is equipped.
const proto::EquipmentMap* equipment_of(const EntityId* id, const PreviewEquipment* preview,
                                        const WorldState* world) {
    // A preview map decides even when it is empty: the model then shows no gear, whatever its
    // character wears.
    if (preview != nullptr) {
        return &preview->items;
    }
    if (id == nullptr || id->kind != EntityIdKind::Character || world == nullptr) {
        return nullptr;
    }
    // The payload can hold other types than a string; only a string can be a key into the
    // snapshot's characters.
    const auto* key = std::get_if<std::string>(&id->payload);
    if (key == nullptr) {
        return nullptr;
    }
    const auto it = world->snapshot.characters.find(*key);
    return it == world->snapshot.characters.end() ? nullptr : &it->second.equipment;
}

// The definition of the item equipped in `slot`; null when the slot is empty or the item table
// does not know the name.
const rules::ItemDef* item_in(const proto::EquipmentMap* equipment, std::string_view slot) {
    if (equipment == nullptr) {
        return nullptr;
    }
    const auto it = equipment->find(slot);
    // An unknown item name gives null just as an empty slot does, so the slot is then treated as
    // empty and its old model is removed.
    return it == equipment->end() ? nullptr : rules::item_def(it->second);
}

// An empty name stands for no item in the update methods. A non-empty one therefore proves that
// the definition is not null.
std::string_view name_of(const rules::ItemDef* def) {
    return def != nullptr ? std::string_view(def->name) : std::string_view();
}

// Records `item` as shown in `slot`; false when it already was (an absent slot shows nothing).
bool record_change(GearAttach& attach, std::string_view slot, std::string_view item) {
    // A slot that was never recorded counts as showing nothing: a figure that starts with an empty
    // hand causes no work, while its first sword is a change from "" to the sword's name.
    const auto it = attach.equipped.find(std::string(slot));
    const std::string_view shown = it == attach.equipped.end() ? std::string_view() : it->second;
    if (shown == item) {
        return false;
    }
    attach.equipped[std::string(slot)] = std::string(item);
    return true;
}

// One frame's work on the gear of the `GearAttach` models.
class GearUpdater {
  public:
    GearUpdater(Commands& commands, AssetServer& assets, const WeaponGrip& weapon_grip,
                const ShieldGrip& shield_grip, const DaggerGrip& dagger_grip, const HeldGrips& held,
                const WornGrips& worn, const NodeChildren& children, const NodeNames& names,
                const NodeParents& parents, const MainHandModels& main_hands, const OffHandModels& off_hands,
                const WornModels& worn_models)
        : commands_(commands), assets_(assets), weapon_grip_(weapon_grip), shield_grip_(shield_grip),
          dagger_grip_(dagger_grip), held_(held), worn_(worn), children_(children), names_(names),
          parents_(parents), main_hands_(main_hands), off_hands_(off_hands), worn_models_(worn_models) {}

    // Grips are looked up again on every run instead of being kept from the spawn, so an edit to a
    // grip resource also moves gear that is already on a figure.
    void repose(GearLoadReports& reports) {
        for (auto [e, gear, transform, root] : main_hands_) {
            transform = grip_transform(item_grip_lookup(held_, gear.model, "hand_r", weapon_grip_.grip));
            report_failed_load(root, gear.model, reports);
        }
        for (auto [e, gear, transform, root] : off_hands_) {
            // The shield flag was stored at spawn, which saves looking up the item definition
            // here.
            const Grip& fallback = gear.shield ? shield_grip_.grip : dagger_grip_.grip;
            transform = grip_transform(item_grip_lookup(held_, gear.model, "hand_l", fallback));
            report_failed_load(root, gear.model, reports);
        }
        for (auto [e, gear, transform, root] : worn_models_) {
            // The mount is an index into a fixed array. A piece with an index out of range keeps
            // the transform it has.
            if (gear.mount < WORN_MOUNT_COUNT) {
                transform = grip_transform(worn_piece_grip(worn_, gear.model, WORN_MOUNTS[gear.mount]));
            }
            report_failed_load(root, gear.model, reports);
        }
    }

    // Finds the anchor bones and hides the model's own shield, once the model's scene exists;
    // false while it does not.
    bool walk_anchors(Entity model, GearAttach& attach) {
        // A model without children has no scene yet; returning before `walked` is set makes the
        // system try again on a later run.
        const auto top = children_.get(model);
        if (!top || std::get<0>(*top).entities.empty()) {
            return false;
        }
        // Set before any gear is spawned here, so the search does not enter gear scenes, where a
        // node named "shield" would be hidden as if it were the figure's own.
        attach.walked = true;
        // A copy of the child list serves as the stack for a depth-first walk, so the component
        // itself is not changed.
        std::vector<Entity> stack = std::get<0>(*top).entities;
        while (!stack.empty()) {
            const Entity node = stack.back();
            stack.pop_back();
            if (const auto name = names_.get(node)) {
                const std::string& text = std::get<0>(*name).value;
                if (listed(kAnchorNames, text)) {
                    // If two nodes share an anchor name, the one visited last is kept.
                    attach.anchors[text] = node;
                } else if (listed(kHiddenNames, text)) {
                    commands_.entity(node).insert(Visibility::Hidden);
                }
            }
            if (const auto below = children_.get(node)) {
                const std::vector<Entity>& list = std::get<0>(*below).entities;
                stack.insert(stack.end(), list.begin(), list.end());
            }
        }
        // The list of names is built only when the message will be written.
        if (world_log()->should_log(spdlog::level::info)) {
            std::vector<std::string> found;
            for (const auto& [name, node] : attach.anchors) {
                found.push_back(fmt::format("\"{}\"", name));
            }
            world_log()->info("gear_walk: anchors=[{}]", fmt::join(found, ", "));
        }
        return true;
    }

    // The three slot updates follow the same steps: record the change or stop, remove the old
    // models, then spawn the new one. Because the change is recorded first, a missing bone or a
    // refused name is not tried again until the slot's item changes.
    void update_main_hand(Entity model, GearAttach& attach, const rules::ItemDef* def) {
        const std::string_view item = name_of(def);
        if (!record_change(attach, kMainHand, item)) {
            return;
        }
        // The marker follows the equipped item and not the spawned model, so it is set even when
        // the hand bone was not found.
        if (def != nullptr && def->two_handed) {
            commands_.entity(model).insert(TwoHanded{});
        } else {
            commands_.entity(model).remove<TwoHanded>();
        }
        // The query covers the main-hand models of all figures, so the ancestry test is needed to
        // leave the other figures' weapons alone.
        for (auto [e, gear, transform, root] : main_hands_) {
            if (is_descendant(parents_, model, e)) {
                commands_.entity(e).despawn();
            }
        }
        const Entity bone = anchor(attach, "hand_r");
        if (!item.empty() && !bone.is_null()) {
            spawn_gear(bone, item, item_grip_lookup(held_, item, "hand_r", weapon_grip_.grip),
                       WeaponModel{std::string(item)});
        }
    }

    void update_off_hand(Entity model, GearAttach& attach, const rules::ItemDef* def) {
        const std::string_view item = name_of(def);
        if (!record_change(attach, kOffHand, item)) {
            return;
        }
        for (auto [e, gear, transform, root] : off_hands_) {
            if (is_descendant(parents_, model, e)) {
                commands_.entity(e).despawn();
            }
        }
        const Entity bone = anchor(attach, "hand_l");
        if (!item.empty() && !bone.is_null()) {
            // `def` cannot be null here: `name_of` returns an empty name for null, and the name
            // was just found not to be empty.
            const bool shield = def->weapon_type == rules::WeaponType::Shield;
            const Grip& fallback = shield ? shield_grip_.grip : dagger_grip_.grip;
            spawn_gear(bone, item, item_grip_lookup(held_, item, "hand_l", fallback),
                       OffhandModel{std::string(item), shield});
        }
    }

    // Unlike a hand, a worn slot can cover several mounts, and each gets its own copy of the
    // item's model.
    void update_worn_slot(Entity model, GearAttach& attach, const WornSlot& slot, const rules::ItemDef* def) {
        const std::string_view item = name_of(def);
        if (!record_change(attach, slot.name, item)) {
            return;
        }
        for (auto [e, gear, transform, root] : worn_models_) {
            // Compares the slot and not the single mount, so one change clears the pieces on all
            // mounts of the slot. The range test must come first, as it guards the array access.
            if (gear.mount < WORN_MOUNT_COUNT && WORN_MOUNTS[gear.mount].slot == slot.slot &&
                is_descendant(parents_, model, e)) {
                commands_.entity(e).despawn();
            }
        }
        if (item.empty()) {
            return;
        }
        // A slot's mounts must lie next to each other in `WORN_MOUNTS`: with first mount 2 and
        // count 2, the loop visits 2 and 3.
        for (std::uint8_t index = slot.first_mount; index < slot.first_mount + slot.mount_count; ++index) {
            const WornMount& mount = WORN_MOUNTS[index];
            const Entity bone = anchor(attach, mount.bone);
            if (bone.is_null()) {
                world_log()->info("gear_mount: no anchor '{}' for {} ({})", mount.bone, item, slot.name);
                // One missing bone does not keep the slot's other mounts from getting their piece.
                continue;
            }
            // A mount for the whole model needs no cutting, so its piece starts as pruned; a piece
            // for one side starts as not pruned.
            spawn_gear(bone, item, worn_piece_grip(worn_, item, mount),
                       WornPiece{std::string(item), index, mount.side == MountSide::Whole});
        }
    }

  private:
    // The bone recorded under `name`; null when none was found or it is gone.
    Entity anchor(const GearAttach& attach, std::string_view name) const {
        const auto it = attach.anchors.find(std::string(name));
        // The search is not repeated, so a recorded bone may have been despawned since. A bone was
        // recorded by its name, so losing the name component means it is gone.
        if (it == attach.anchors.end() || !names_.contains(it->second)) {
            return Entity{};
        }
        return it->second;
    }

    // The marker type decides which of the three model queries finds the new entity, and with it
    // which update method later removes it.
    template <class Marker>
    void spawn_gear(Entity bone, std::string_view item, const Grip& grip, Marker marker) {
        std::optional<Handle<GltfScene>> scene = gear_scene_handle(assets_, item);
        if (!scene) {
            // The precision shortens the name, as it may have been refused for being too long.
            world_log()->warn("gear model name refused: {:.{}}", item, MAX_GEAR_NAME_BYTES);
            return;
        }
        // The grip is relative to the bone because the entity becomes the bone's child; this is
        // also what lets `is_descendant` trace the gear back to its figure.
        commands_
            .spawn(std::move(marker), SceneRoot{std::move(*scene)}, grip_transform(grip), GlobalTransform{},
                   Visibility::Inherited, InheritedVisibility{})
            .set_parent(bone);
    }

    // References to the parameters of `weapon_attach_system`, so an updater must not outlive the
    // call that made it.
    Commands& commands_;
    AssetServer& assets_;
    const WeaponGrip& weapon_grip_;
    const ShieldGrip& shield_grip_;
    const DaggerGrip& dagger_grip_;
    const HeldGrips& held_;
    const WornGrips& worn_;
    const NodeChildren& children_;
    const NodeNames& names_;
    const NodeParents& parents_;
    const MainHandModels& main_hands_;
    const OffHandModels& off_hands_;
    const WornModels& worn_models_;
};

} // namespace

void weapon_attach_system(Commands commands, ResMut<AssetServer> assets, Res<WeaponGrip> weapon_grip,
                          Res<ShieldGrip> shield_grip, Res<DaggerGrip> dagger_grip, Res<HeldGrips> held,
                          Res<WornGrips> worn, Opt<Res<WorldState>> world, GearCarriers carriers,
                          NodeChildren children, NodeNames names, NodeParents parents,
                          MainHandModels main_hands, OffHandModels off_hands, WornModels worn_models,
                          ResMut<GearLoadReports> reports) {
    GearUpdater gear(commands, *assets, *weapon_grip, *shield_grip, *dagger_grip, *held, *worn, children,
                     names, parents, main_hands, off_hands, worn_models);
    // Gear spawned further down needs no second pass, since `spawn_gear` already gives it its
    // grip.
    gear.repose(*reports);

    // The world state is optional. Without it, only models with a `PreviewEquipment` can show
    // gear.
    const WorldState* state = world ? &**world : nullptr;
    for (auto [model, attach, id, preview] : carriers) {
        // A model whose scene is not there yet is skipped before anything is recorded, so its
        // whole equipment still counts as changed once the bones are known.
        if (!attach.walked && !gear.walk_anchors(model, attach)) {
            continue;
        }
        const proto::EquipmentMap* equipment = equipment_of(id, preview, state);
        gear.update_main_hand(model, attach, item_in(equipment, kMainHand));
        gear.update_off_hand(model, attach, item_in(equipment, kOffHand));
        // Slots are checked on every run, even without an equipment map: the null items then clear
        // whatever the figure still shows.
        for (const WornSlot& slot : WORN_SLOTS) {
            gear.update_worn_slot(model, attach, slot, item_in(equipment, slot.name));
        }
    }
}

} // namespace velmora::client
