#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <variant>

namespace velmora::client {

// A channel that carries at most one value from one thread to another. Each end notices when the
// other end is gone: the receiver tells "no value yet" from "the sender ended without a value", and
// the sender learns that nobody waits any more (the value is then dropped at once).
template <class T>
class OneShot {
    struct Shared {
        std::mutex lock;
        std::optional<T> value;
        bool sender_alive = true;
        bool receiver_alive = true;
    };

  public:
    class Sender {
      public:
        Sender(Sender&&) noexcept = default;
        Sender& operator=(Sender&&) = delete;
        ~Sender() {
            if (shared_) {
                std::lock_guard guard(shared_->lock);
                shared_->sender_alive = false;
            }
        }

        // Hands the value over; false (and the value dropped) when the receiver is gone or a value was
        // sent already.
        [[nodiscard]] bool send(T value) {
            std::unique_lock guard(shared_->lock);
            if (!shared_->receiver_alive || shared_->value) {
                guard.unlock();
                return false; // `value` is destroyed here, outside the lock
            }
            shared_->value.emplace(std::move(value));
            return true;
        }

      private:
        friend class OneShot;
        explicit Sender(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
        std::shared_ptr<Shared> shared_;
    };

    struct Empty {};      // no value yet, the sender still runs
    struct SenderGone {}; // the sender ended without a value
    using Received = std::variant<Empty, SenderGone, T>;

    class Receiver {
      public:
        Receiver(Receiver&&) noexcept = default;
        Receiver& operator=(Receiver&& other) noexcept {
            release();
            shared_ = std::move(other.shared_);
            return *this;
        }
        ~Receiver() { release(); }

        // Takes the value if one arrived, without waiting.
        [[nodiscard]] Received try_receive() {
            std::lock_guard guard(shared_->lock);
            if (shared_->value) {
                Received out(std::in_place_index<2>, std::move(*shared_->value));
                shared_->value.reset();
                return out;
            }
            if (!shared_->sender_alive) {
                return SenderGone{};
            }
            return Empty{};
        }

      private:
        friend class OneShot;
        explicit Receiver(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
        void release() {
            if (!shared_) {
                return;
            }
            std::optional<T> unclaimed;
            {
                std::lock_guard guard(shared_->lock);
                shared_->receiver_alive = false;
                unclaimed = std::move(shared_->value);
                shared_->value.reset();
            }
            shared_.reset(); // a value nobody took is dropped here, outside the lock
        }
        std::shared_ptr<Shared> shared_;
    };

    [[nodiscard]] static std::pair<Sender, Receiver> make() {
        auto shared = std::make_shared<Shared>();
        return {Sender(shared), Receiver(shared)};
    }
};

} // namespace velmora::client
