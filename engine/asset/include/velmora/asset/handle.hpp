#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace velmora {

enum class LoadState : std::uint8_t { Loading, Loaded, Failed };

// The shared record behind every handle to one asset. Only the main thread changes it (results
// from the loader threads are applied by `AssetServer::update`), so readers need no locking.
template <class T>
struct AssetSlot {
    std::string path; // asset path with its label, or empty for assets made at run time
    LoadState state = LoadState::Loading;
    std::shared_ptr<T> value;
    // Bumped whenever the value is replaced or edited, so that consumers (the renderer) can
    // tell when to upload it again.
    std::uint64_t version = 0;
};

// A shared reference to an asset that may still be loading or may have failed to load.
// Copies refer to the same asset; the asset lives as long as any handle to it.
template <class T>
class Handle {
  public:
    Handle() = default;
    explicit Handle(std::shared_ptr<AssetSlot<T>> slot) : slot_(std::move(slot)) {}

    [[nodiscard]] bool is_null() const { return slot_ == nullptr; }
    [[nodiscard]] LoadState state() const { return slot_ ? slot_->state : LoadState::Failed; }
    [[nodiscard]] bool is_loaded() const { return state() == LoadState::Loaded; }
    [[nodiscard]] bool is_failed() const { return state() == LoadState::Failed; }
    // The asset once loaded, else null.
    [[nodiscard]] const T* get() const {
        return slot_ && slot_->state == LoadState::Loaded ? slot_->value.get() : nullptr;
    }
    [[nodiscard]] std::shared_ptr<const T> shared() const {
        return slot_ && slot_->state == LoadState::Loaded ? slot_->value : nullptr;
    }
    [[nodiscard]] const std::string& path() const {
        static const std::string none;
        return slot_ ? slot_->path : none;
    }
    [[nodiscard]] std::uint64_t version() const { return slot_ ? slot_->version : 0; }
    [[nodiscard]] const void* id() const { return slot_.get(); }
    [[nodiscard]] AssetSlot<T>* slot() const { return slot_.get(); }

    friend bool operator==(const Handle& a, const Handle& b) { return a.slot_ == b.slot_; }

  private:
    std::shared_ptr<AssetSlot<T>> slot_;
};

} // namespace velmora

template <class T>
struct std::hash<velmora::Handle<T>> {
    std::size_t operator()(const velmora::Handle<T>& h) const noexcept {
        return std::hash<const void*>{}(h.id());
    }
};
