#pragma once

#include <velmora/ecs/world.hpp>

#include <optional>

namespace velmora {

// Read access to a resource. `is_changed()` / `is_added()` compare with the system's last run.
template <class T>
class Res {
  public:
    Res(const ResourceBox<T>& box, Tick last_run) : box_(&box), last_run_(last_run) {}
    [[nodiscard]] const T& operator*() const { return box_->value; }
    [[nodiscard]] const T* operator->() const { return &box_->value; }
    [[nodiscard]] const T& get() const { return box_->value; }
    [[nodiscard]] bool is_changed() const { return box_->changed > last_run_; }
    [[nodiscard]] bool is_added() const { return box_->added > last_run_; }

  private:
    const ResourceBox<T>* box_;
    Tick last_run_;
};

// Write access to a resource. `*` and `->` mark it changed (whether or not the caller writes);
// `get()` reads without marking and `set_if_neq` marks only when the value differs.
template <class T>
class ResMut {
  public:
    ResMut(ResourceBox<T>& box, Tick last_run, Tick this_run)
        : box_(&box), last_run_(last_run), this_run_(this_run) {}
    [[nodiscard]] T& operator*() const {
        box_->changed = this_run_;
        return box_->value;
    }
    [[nodiscard]] T* operator->() const { return &**this; }
    [[nodiscard]] const T& get() const { return box_->value; }
    [[nodiscard]] bool is_changed() const { return box_->changed > last_run_; }
    [[nodiscard]] bool is_added() const { return box_->added > last_run_; }
    void set_if_neq(const T& value) const {
        if (!(box_->value == value)) {
            **this = value;
        }
    }

  private:
    ResourceBox<T>* box_;
    Tick last_run_;
    Tick this_run_;
};

// A resource that may be absent: converts to false when it is.
template <class R>
class Opt {
  public:
    Opt() = default;
    explicit Opt(R r) : value_(std::move(r)), present_(true) {}
    [[nodiscard]] explicit operator bool() const { return present_; }
    [[nodiscard]] const R& operator*() const { return value_.value(); }
    [[nodiscard]] const R* operator->() const { return &value_.value(); }

  private:
    std::optional<R> value_;
    bool present_ = false;
};

// State private to one system, kept between its runs; starts as `T{}`.
template <class T>
class Local {
  public:
    explicit Local(T& v) : value_(&v) {}
    [[nodiscard]] T& operator*() const { return *value_; }
    [[nodiscard]] T* operator->() const { return value_; }

  private:
    T* value_;
};

} // namespace velmora
