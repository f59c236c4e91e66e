#pragma once

#include <velmora/asset/gltf.hpp>
#include <velmora/asset/handle.hpp>
#include <velmora/render/scene3d/material.hpp>

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <variant>

namespace velmora::client {

// What a toon material was copied from: a standard material asset, or a material inside a glTF
// document (held through its document).
using ToonSource = std::variant<Handle<StandardMaterial>, std::shared_ptr<const GltfDocument>>;

// The toon material made for each source material, so that everything drawn with one source
// shares one toon material. Keyed by the source's identity (its asset id, or the address of the
// glTF material); each entry holds its source, so that the address cannot be reused by another
// material while the entry exists.
class ToonCache {
  public:
    // The toon material of source `id`, or null.
    [[nodiscard]] const Handle<CustomMaterial>* find(const void* id) const {
        const auto it = entries_.find(id);
        return it == entries_.end() ? nullptr : &it->second.toon;
    }
    const Handle<CustomMaterial>& add(const void* id, ToonSource source, Handle<CustomMaterial> toon) {
        return entries_.insert_or_assign(id, Entry{std::move(source), std::move(toon)}).first->second.toon;
    }
    [[nodiscard]] std::size_t size() const { return entries_.size(); }
    void clear() { entries_.clear(); }

  private:
    struct Entry {
        ToonSource source;
        Handle<CustomMaterial> toon;
    };
    std::unordered_map<const void*, Entry> entries_;
};

} // namespace velmora::client
