#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace velmora {

class World;

// A queue of deferred world changes, applied in the order they were queued. The app applies a
// system's queue right after that system returns, before the next system runs.
//
// Commands are stored back to back in one growing buffer, each a small header followed by the
// function object itself, so queueing a command allocates nothing once the buffer has grown to a
// frame's worth; applying reuses the buffer for the next frame.
class CommandQueue {
  public:
    CommandQueue() = default;
    CommandQueue(CommandQueue&&) noexcept = default;
    CommandQueue& operator=(CommandQueue&&) noexcept = default;
    CommandQueue(const CommandQueue&) = delete;
    CommandQueue& operator=(const CommandQueue&) = delete;
    ~CommandQueue() = default;

    template <class F>
    void push(F&& fn) {
        using Fn = std::decay_t<F>;
        if constexpr (alignof(Fn) > alignof(Block)) {
            // Rare over-aligned captures live on the heap; the queue holds the pointer.
            push([boxed = std::make_unique<Fn>(std::forward<F>(fn))](World& w) { (*boxed)(w); });
        } else {
            void* slot = pending_.allocate(kOpsOf<Fn>, blocks_for(sizeof(Fn)));
            ::new (slot) Fn(std::forward<F>(fn));
            pending_.commit();
        }
    }

    // Runs and clears the queue. Commands queued while applying are applied too, after these.
    void apply(World& world) {
        while (!pending_.empty()) {
            // Run a full batch while new commands collect in the other buffer.
            std::swap(pending_, running_);
            running_.run_all(world);
        }
        if (running_.capacity() > pending_.capacity()) {
            std::swap(pending_, running_); // keep the larger buffer for queueing
        }
    }
    [[nodiscard]] bool empty() const { return pending_.empty(); }
    [[nodiscard]] std::size_t size() const { return pending_.count(); }

  private:
    struct alignas(16) Block {
        std::byte bytes[16];
    };

    // What the queue needs to know of a stored function object's type.
    struct Ops {
        void (*run_and_destroy)(void* fn, World& world);
        void (*relocate)(void* from, void* to) noexcept; // move-construct at `to`, destroy `from`
        void (*destroy)(void* fn) noexcept;
    };
    struct alignas(Block) Header {
        const Ops* ops;
        std::uint32_t blocks; // of the whole record, header included
    };
    static_assert(sizeof(Header) == sizeof(Block));

    template <class Fn>
    static constexpr Ops kOpsOf{
        [](void* fn, World& world) {
            Fn& f = *static_cast<Fn*>(fn);
            struct DestroyAfter {
                Fn& f;
                ~DestroyAfter() { f.~Fn(); }
            } destroy_after{f};
            f(world);
        },
        [](void* from, void* to) noexcept {
            Fn& f = *static_cast<Fn*>(from);
            ::new (to) Fn(std::move(f));
            f.~Fn();
        },
        [](void* fn) noexcept { static_cast<Fn*>(fn)->~Fn(); },
    };

    static constexpr std::uint32_t blocks_for(std::size_t payload_bytes) {
        return static_cast<std::uint32_t>(1 + (payload_bytes + sizeof(Block) - 1) / sizeof(Block));
    }

    // One buffer of records. `read_` runs ahead of `used_` only while the records are being applied.
    class Buffer {
      public:
        Buffer() = default;
        Buffer(Buffer&& other) noexcept { take(other); }
        Buffer& operator=(Buffer&& other) noexcept {
            if (this != &other) {
                clear();
                take(other);
            }
            return *this;
        }
        Buffer(const Buffer&) = delete;
        Buffer& operator=(const Buffer&) = delete;
        ~Buffer() { clear(); }

        [[nodiscard]] bool empty() const { return count_ == 0; }
        [[nodiscard]] std::size_t count() const { return count_; }
        [[nodiscard]] std::size_t capacity() const { return capacity_; }

        // Room for one record of `blocks` blocks; returns where its function object goes. The record
        // counts once commit() follows the object's construction.
        void* allocate(const Ops& ops, std::uint32_t blocks) {
            if (capacity_ - used_ < blocks) {
                grow(used_ + blocks);
            }
            ::new (&blocks_[used_]) Header{&ops, blocks};
            reserved_blocks_ = blocks;
            return &blocks_[used_ + 1];
        }
        void commit() {
            used_ += reserved_blocks_;
            ++count_;
        }

        void run_all(World& world) {
            while (read_ < used_) {
                auto* header = header_at(read_);
                void* fn = &blocks_[read_ + 1];
                read_ += header->blocks; // before running: the record is gone even if it throws
                header->ops->run_and_destroy(fn, world);
            }
            read_ = used_ = 0;
            count_ = 0;
        }

      private:
        [[nodiscard]] Header* header_at(std::size_t block) {
            return std::launder(reinterpret_cast<Header*>(&blocks_[block]));
        }
        void clear() noexcept {
            for (std::size_t at = read_; at < used_;) {
                auto* header = header_at(at);
                header->ops->destroy(&blocks_[at + 1]);
                at += header->blocks;
            }
            read_ = used_ = 0;
            count_ = 0;
        }
        void take(Buffer& other) noexcept {
            blocks_ = std::move(other.blocks_);
            capacity_ = std::exchange(other.capacity_, 0);
            used_ = std::exchange(other.used_, 0);
            read_ = std::exchange(other.read_, 0);
            count_ = std::exchange(other.count_, 0);
        }
        void grow(std::size_t needed) {
            std::size_t capacity = capacity_ < 64 ? 64 : capacity_ * 2;
            while (capacity < needed) {
                capacity *= 2;
            }
            auto grown = std::make_unique_for_overwrite<Block[]>(capacity);
            std::size_t to = 0;
            for (std::size_t at = read_; at < used_;) {
                auto* header = header_at(at);
                ::new (&grown[to]) Header{*header};
                header->ops->relocate(&blocks_[at + 1], &grown[to + 1]);
                at += header->blocks;
                to += header->blocks;
            }
            blocks_ = std::move(grown);
            capacity_ = capacity;
            used_ = to;
            read_ = 0;
        }

        std::unique_ptr<Block[]> blocks_;
        std::size_t capacity_ = 0;
        std::size_t used_ = 0;
        std::size_t read_ = 0;
        std::size_t count_ = 0;
        std::uint32_t reserved_blocks_ = 0;
    };

    Buffer pending_; // where new commands go
    Buffer running_; // the batch being applied, and otherwise a spare buffer
};

} // namespace velmora
