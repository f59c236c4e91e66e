/*
 * Selects entities by a list of term types and hands out references, pointers or flags for their
 * components. `Term` maps each argument to a component, an access mode and what it yields; `Query`
 * looks the storages up once, at construction, and picks a candidate list. Each visit then has two
 * steps: matching tests the terms and records dense positions in an `Indices` array, and fetching
 * reads those positions, so a fetch needs a successful match for the same entity and array.
 * Filters compare storage ticks with `last_run_`, while writes are stamped with `this_run_`. The
 * world must outlive the query, which keeps raw pointers to its storages.
 */
#pragma once

#include <velmora/ecs/world.hpp>

#include <array>
#include <optional>
#include <span>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace velmora {

// ---- query filters ----
template <class T>
struct With {};
template <class T>
struct Without {};
// Matches when the component changed (or was added) since the querying system last ran.
template <class T>
struct Changed {};
// Matches when the component was added since the querying system last ran.
template <class T>
struct Added {};
// Data term: `true` when the entity has `T`; never restricts the match.
template <class T>
struct Has {};

// Write access that marks the component changed only when it is actually written through
// `*`, `->` or `set_if_neq`; `get()` reads without marking. Use it where a system writes only
// sometimes, so that `Changed<T>` stays meaningful for its readers.
template <class T>
class Mut {
  public:
    // Keeps a dense position, not an entity. A removal from the storage can move another entity's
    // component into that position, so a `Mut` must not be held across one.
    Mut(ComponentStorage<T>* s, std::uint32_t d, Tick tick) : storage_(s), index_(d), tick_(tick) {}
    [[nodiscard]] const T& get() const { return storage_->at(index_); }
    // Marks before returning the reference, because a later write through it cannot be observed.
    // The method is const since the handle itself stays the same; the component is still writable.
    [[nodiscard]] T& operator*() const {
        storage_->mark_changed(index_, tick_);
        return storage_->at(index_);
    }
    // Goes through `operator*`, so even a member read through `->` marks the component.
    [[nodiscard]] T* operator->() const { return &**this; }
    // Writes and marks only when the new value differs.
    void set_if_neq(const T& value) const {
        // Compares through `get()` so that an equal value leaves the tick alone; `T` needs only
        // `==`, not `!=`.
        if (!(get() == value)) {
            **this = value;
        }
    }

  private:
    ComponentStorage<T>* storage_;
    std::uint32_t index_;
    Tick tick_;
};

namespace detail {

// Required terms can reject an entity and can drive iteration. Optional terms never reject,
// Excluded ones reject on presence, and None needs no storage at all.
enum class Access { None, Required, Optional, Excluded };

// How each term of a query matches and what it yields. `Component` is void for `Entity`.
template <class X>
struct Term;

template <>
struct Term<Entity> {
    using Component = void;
    static constexpr Access access = Access::None;
    static constexpr bool is_data = true;
    using Item = Entity;
    using Items = std::tuple<Entity>;
};
// More specialised than the `T&` version below, so `const T&` lands here and is fetched without
// marking. The pointer versions are told apart in the same way.
template <class T>
struct Term<const T&> {
    using Component = T;
    static constexpr Access access = Access::Required;
    static constexpr bool is_data = true;
    using Item = const T&;
    using Items = std::tuple<const T&>;
};
template <class T>
struct Term<T&> {
    using Component = T;
    static constexpr Access access = Access::Required;
    static constexpr bool is_data = true;
    using Item = T&;
    using Items = std::tuple<T&>;
};
template <class T>
struct Term<Mut<T>> {
    using Component = T;
    static constexpr Access access = Access::Required;
    static constexpr bool is_data = true;
    using Item = Mut<T>;
    using Items = std::tuple<Mut<T>>;
};
template <class T>
struct Term<const T*> {
    using Component = T;
    static constexpr Access access = Access::Optional;
    static constexpr bool is_data = true;
    using Item = const T*;
    using Items = std::tuple<const T*>;
};
template <class T>
struct Term<T*> {
    using Component = T;
    static constexpr Access access = Access::Optional;
    static constexpr bool is_data = true;
    using Item = T*;
    using Items = std::tuple<T*>;
};
template <class T>
struct Term<Has<T>> {
    using Component = T;
    static constexpr Access access = Access::Optional;
    static constexpr bool is_data = true;
    using Item = bool;
    using Items = std::tuple<bool>;
};
// Filters have an empty `Items`, so they vanish when the tuples are joined. Being Required,
// `With`, `Changed` and `Added` can still supply the driving storage.
template <class T>
struct Term<With<T>> {
    using Component = T;
    static constexpr Access access = Access::Required;
    static constexpr bool is_data = false;
    using Items = std::tuple<>;
};
template <class T>
struct Term<Without<T>> {
    using Component = T;
    static constexpr Access access = Access::Excluded;
    static constexpr bool is_data = false;
    using Items = std::tuple<>;
};
template <class T>
struct Term<Changed<T>> {
    using Component = T;
    static constexpr Access access = Access::Required;
    static constexpr bool is_data = false;
    using Items = std::tuple<>;
};
template <class T>
struct Term<Added<T>> {
    using Component = T;
    static constexpr Access access = Access::Required;
    static constexpr bool is_data = false;
    using Items = std::tuple<>;
};

template <class X>
struct StoragePtr {
    using type = ComponentStorage<typename Term<X>::Component>*;
};
// `Entity` has no component storage; the placeholder pointer keeps positions in the storage tuple
// equal to positions in `Xs`.
template <>
struct StoragePtr<Entity> {
    using type = void*;
};

// `With`, `Changed` and `Added` share the same access mode, so matching needs these two flags to
// know which tick to test, if any.
template <class X>
inline constexpr bool is_changed_filter = false;
template <class T>
inline constexpr bool is_changed_filter<Changed<T>> = true;
template <class X>
inline constexpr bool is_added_filter = false;
template <class T>
inline constexpr bool is_added_filter<Added<T>> = true;

// Joins the terms' `Items` in declaration order: `Entity, With<P>, const T&` gives `tuple<Entity,
// const T&>`.
template <class... Xs>
using ItemsOf = decltype(std::tuple_cat(std::declval<typename Term<Xs>::Items>()...));

} // namespace detail

// A view of the entities that have every required component and pass every filter, e.g.
// `Query<Entity, Transform&, const Velocity&, With<Player>, Without<Frozen>>`.
// Data terms: `Entity`, `const T&`, `T&` (marks changed), `Mut<T>` (marks on write),
// `const T*` / `T*` (optional, nullptr when absent), `Has<T>`.
// Filters: `With<T>`, `Without<T>`, `Changed<T>`, `Added<T>`.
// Iterating yields the data term itself when there is one, else a tuple of them.
template <class... Xs>
class Query {
    static constexpr std::size_t N = sizeof...(Xs);
    using Storages = std::tuple<typename detail::StoragePtr<Xs>::type...>;
    using Indices = std::array<std::uint32_t, N>;

  public:
    using ItemTuple = detail::ItemsOf<Xs...>;
    // Counts data terms only, so `Query<T&, Changed<T>>` has 1 and its `Item` is plain `T&`. With
    // 0, `tuple<int>` stands in below because `tuple_element_t<0, tuple<>>` would not compile even
    // in the branch not chosen; `Item` is then the empty tuple.
    static constexpr std::size_t data_count = std::tuple_size_v<ItemTuple>;
    using Item = std::conditional_t<
        data_count == 1,
        std::tuple_element_t<0, std::conditional_t<data_count == 0, std::tuple<int>, ItemTuple>>, ItemTuple>;

    Query(World& world, Tick last_run, Tick this_run)
        : world_(&world), last_run_(last_run), this_run_(this_run) {
        resolve(std::index_sequence_for<Xs...>{});
    }
    // Iteration borrows the query's own entity list, so a query moves but is not copied.
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;
    // Moving keeps `candidates_` valid, since the moved vector hands over its buffer. Iterators do
    // not survive it: they point at the old query object.
    Query(Query&&) noexcept = default;
    Query& operator=(Query&&) noexcept = default;

    class Iterator {
      public:
        using value_type = Item;
        using difference_type = std::ptrdiff_t;
        Iterator() = default;
        // Skips at once to the first match, so a dereferenceable iterator always rests on a
        // matched entity with `indices_` filled for it. For `end()` the position equals the size
        // and the skip does nothing.
        Iterator(const Query* q, std::size_t pos) : query_(q), pos_(pos) { skip(); }
        // Reuses the positions recorded by `skip()` instead of matching again. Each dereference
        // fetches anew, and so marks `T&` terms.
        Item operator*() const { return query_->make_item(query_->candidates_[pos_], pos_, indices_); }
        Iterator& operator++() {
            ++pos_;
            skip();
            return *this;
        }
        void operator++(int) { ++*this; }
        // Compares positions only, so both iterators must come from the same query.
        bool operator==(const Iterator& o) const { return pos_ == o.pos_; }

      private:
        void skip() {
            while (pos_ < query_->candidates_.size() &&
                   !query_->match(query_->candidates_[pos_], pos_, indices_)) {
                ++pos_;
            }
        }
        const Query* query_ = nullptr;
        std::size_t pos_ = 0;
        Indices indices_{};
    };

    [[nodiscard]] Iterator begin() const { return Iterator(this, 0); }
    [[nodiscard]] Iterator end() const { return Iterator(this, candidates_.size()); }

    // Calls `fn(items...)` for every match; the fastest way through a query.
    template <class F>
    void each(F&& fn) const {
        Indices idx{};
        for (std::size_t i = 0; i < candidates_.size(); ++i) {
            if (match(candidates_[i], i, idx)) {
                // `fn` is passed as an lvalue because it is called once per match and must not be
                // moved from.
                std::apply(fn, make_tuple_item(candidates_[i], i, idx));
            }
        }
    }

    // The items of one entity, or nothing when it does not match.
    [[nodiscard]] std::optional<ItemTuple> get(Entity e) const {
        Indices idx{};
        // The alive check must come first: matching ignores generations, so a stale id whose slot
        // was reused would find the new entity's components. `SIZE_MAX` says that the position in
        // the driving storage is unknown.
        if (!world_->is_alive(e) || !match(e, SIZE_MAX, idx)) {
            return std::nullopt;
        }
        return make_tuple_item(e, SIZE_MAX, idx);
    }
    [[nodiscard]] bool contains(Entity e) const {
        Indices idx{};
        return world_->is_alive(e) && match(e, SIZE_MAX, idx);
    }
    // The only match, or nothing when there are none or several.
    [[nodiscard]] std::optional<ItemTuple> single() const {
        std::optional<ItemTuple> found;
        Indices idx{};
        for (std::size_t i = 0; i < candidates_.size(); ++i) {
            if (match(candidates_[i], i, idx)) {
                // A second match settles the answer, so the scan stops there.
                if (found) {
                    return std::nullopt;
                }
                found.emplace(make_tuple_item(candidates_[i], i, idx));
            }
        }
        return found;
    }
    // Matches without fetching, so counting marks nothing as changed.
    [[nodiscard]] std::size_t count() const {
        std::size_t n = 0;
        Indices idx{};
        for (std::size_t i = 0; i < candidates_.size(); ++i) {
            n += match(candidates_[i], i, idx) ? 1 : 0;
        }
        return n;
    }
    [[nodiscard]] bool empty() const { return begin() == end(); }

  private:
    template <std::size_t... J>
    void resolve(std::index_sequence<J...>) {
        ((std::get<J>(storages_) = resolve_one<Xs>()), ...);
        // Set when a required component has no storage in this world. `candidates_` then stays
        // empty, and `get()` fails too, on the null storage pointer.
        bool impossible = false;
        const StorageBase* smallest = nullptr;
        auto consider = [&](const StorageBase* s, detail::Access access) {
            if (access != detail::Access::Required) {
                return;
            }
            if (s == nullptr) {
                impossible = true;
            } else if (smallest == nullptr || s->size() < smallest->size()) {
                smallest = s;
            }
        };
        (consider(base_of<Xs>(std::get<J>(storages_)), detail::Term<Xs>::access), ...);
        if (impossible) {
            return;
        }
        if (smallest != nullptr) {
            driver_ = smallest;
            // Borrows the storage's own dense entity array. Inserting into or removing from that
            // storage during iteration can reallocate or reorder it.
            candidates_ = smallest->entities();
        } else {
            // With no required term, as in `Query<Entity, Without<T>>`, every live entity is a
            // candidate. The span is taken only after the vector is full, because growth could
            // move its buffer.
            world_->for_each_entity([&](Entity e) { all_entities_.push_back(e); });
            candidates_ = all_entities_;
        }
    }
    template <class X>
    typename detail::StoragePtr<X>::type resolve_one() {
        if constexpr (std::is_void_v<typename detail::Term<X>::Component>) {
            return nullptr;
        } else {
            // Only looks the storage up and never creates it. A storage first created after this
            // point remains null for this query.
            return world_->template find_storage<typename detail::Term<X>::Component>();
        }
    }
    template <class X, class P>
    static const StorageBase* base_of(P p) {
        if constexpr (std::is_void_v<typename detail::Term<X>::Component>) {
            return nullptr;
        } else {
            return p;
        }
    }

    // `e` is alive (a candidate, or checked by the caller). `pos` is its position in the driving
    // storage, or SIZE_MAX when unknown.
    bool match(Entity e, std::size_t pos, Indices& idx) const {
        return match_all(e, pos, idx, std::index_sequence_for<Xs...>{});
    }
    template <std::size_t... J>
    bool match_all(Entity e, std::size_t pos, Indices& idx, std::index_sequence<J...>) const {
        // Tests terms in declaration order and stops at the first failure, leaving later entries
        // of `idx` stale; hence `idx` may be read only after a true result.
        return (match_one<J>(e, pos, idx) && ...);
    }
    template <std::size_t J>
    bool match_one(Entity e, std::size_t pos, Indices& idx) const {
        using X = std::tuple_element_t<J, std::tuple<Xs...>>;
        using T = detail::Term<X>;
        if constexpr (T::access == detail::Access::None) {
            return true;
        } else {
            auto* s = std::get<J>(storages_);
            if constexpr (T::access == detail::Access::Excluded) {
                // A component type that was never stored excludes nobody.
                return s == nullptr || s->index_of_live(e) == UINT32_MAX;
            } else if constexpr (T::access == detail::Access::Optional) {
                // Always overwrites the entry, since `idx` is reused between entities and an old
                // position would otherwise be fetched for this one.
                idx[J] = s == nullptr ? UINT32_MAX : s->index_of_live(e);
                return true;
            } else {
                if (s == nullptr) {
                    return false;
                }
                // Candidates are the driver's dense array, so candidate 7 is also dense position 7
                // there and the sparse lookup can be skipped. Other storages order their entities
                // differently and need the lookup. Without a driver the comparison is false for
                // every storage.
                const std::uint32_t d = (pos != SIZE_MAX && static_cast<const StorageBase*>(s) == driver_)
                                            ? static_cast<std::uint32_t>(pos)
                                            : s->index_of_live(e);
                if (d == UINT32_MAX) {
                    return false;
                }
                idx[J] = d;
                if constexpr (detail::is_changed_filter<X>) {
                    // Strictly greater: with a last run of 5, a change at tick 5 is not reported
                    // and one at tick 6 is.
                    return s->changed_tick(d) > last_run_;
                } else if constexpr (detail::is_added_filter<X>) {
                    return s->added_tick(d) > last_run_;
                } else {
                    return true;
                }
            }
        }
    }

    // Returns a tuple of one element, or none for a filter, so that `tuple_cat` can join the
    // terms. The element type is spelled out to keep references as references.
    template <std::size_t J>
    auto fetch_one(Entity e, const Indices& idx) const {
        using X = std::tuple_element_t<J, std::tuple<Xs...>>;
        auto* s = std::get<J>(storages_);
        if constexpr (std::is_same_v<X, Entity>) {
            return std::tuple<Entity>(e);
        } else if constexpr (!detail::Term<X>::is_data) {
            return std::tuple<>();
        } else {
            using C = typename detail::Term<X>::Component;
            const std::uint32_t d = idx[J];
            if constexpr (std::is_same_v<X, const C&>) {
                return std::tuple<const C&>(s->at(d));
            } else if constexpr (std::is_same_v<X, C&>) {
                // Marks on fetch, whether or not the caller writes. Matching is already done for
                // this entity, so a `Changed<T>` in the same query was tested against the earlier
                // tick.
                s->mark_changed(d, this_run_);
                return std::tuple<C&>(s->at(d));
            } else if constexpr (std::is_same_v<X, Mut<C>>) {
                return std::tuple<Mut<C>>(Mut<C>(s, d, this_run_));
            } else if constexpr (std::is_same_v<X, const C*>) {
                return std::tuple<const C*>(d == UINT32_MAX ? nullptr : &s->at(d));
            } else if constexpr (std::is_same_v<X, C*>) {
                // An absent component has no tick to mark, so this returns before touching the
                // storage.
                if (d == UINT32_MAX) {
                    return std::tuple<C*>(nullptr);
                }
                s->mark_changed(d, this_run_);
                return std::tuple<C*>(&s->at(d));
            } else {
                return std::tuple<bool>(d != UINT32_MAX);
            }
        }
    }
    template <std::size_t... J>
    ItemTuple fetch_all(Entity e, const Indices& idx, std::index_sequence<J...>) const {
        return std::tuple_cat(fetch_one<J>(e, idx)...);
    }
    ItemTuple make_tuple_item(Entity e, std::size_t, const Indices& idx) const {
        return fetch_all(e, idx, std::index_sequence_for<Xs...>{});
    }
    Item make_item(Entity e, std::size_t pos, const Indices& idx) const {
        if constexpr (data_count == 1) {
            return std::get<0>(make_tuple_item(e, pos, idx));
        } else {
            return make_tuple_item(e, pos, idx);
        }
    }

    World* world_;
    Tick last_run_;
    Tick this_run_;
    Storages storages_{};
    // Set only when a required storage supplies `candidates_`; null when they come from
    // `all_entities_` or are empty for lack of a storage.
    const StorageBase* driver_ = nullptr;
    std::span<const Entity> candidates_;
    std::vector<Entity> all_entities_;
};

// A query outside any system (set-up, tests, tools): everything counts as changed.
template <class... Xs>
[[nodiscard]] Query<Xs...> query(World& world) {
    // Ticks start at 1, so a last run of 0 lets every stored component pass `Changed` and `Added`.
    // The world's tick is read, not advanced, so writes carry the current one.
    return Query<Xs...>(world, 0, world.change_tick());
}

} // namespace velmora
