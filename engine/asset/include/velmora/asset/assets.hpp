#pragma once

#include <velmora/asset/handle.hpp>

#include <memory>
#include <utility>

namespace velmora {

// The store of assets made at run time (meshes, materials, animation graphs): `add` gives a
// loaded handle at once; `get_mut` edits in place and marks the asset changed.
template <class T>
class Assets {
  public:
    Handle<T> add(T value) {
        auto slot = std::make_shared<AssetSlot<T>>();
        slot->state = LoadState::Loaded;
        slot->value = std::make_shared<T>(std::move(value));
        slot->version = 1;
        return Handle<T>(std::move(slot));
    }
    [[nodiscard]] const T* get(const Handle<T>& handle) const { return handle.get(); }
    // Null unless the asset is loaded.
    [[nodiscard]] T* get_mut(const Handle<T>& handle) {
        AssetSlot<T>* slot = handle.slot();
        if (slot == nullptr || slot->state != LoadState::Loaded) {
            return nullptr;
        }
        ++slot->version;
        return slot->value.get();
    }
};

} // namespace velmora
