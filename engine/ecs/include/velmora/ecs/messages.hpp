#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace velmora {

// The queue of one message type, kept as a resource. Every message gets a sequence number;
// readers keep the number of the next message they have not read. `update()` runs once per
// frame (at its start), so a message stays readable during the frame it was written in and the
// whole next frame: a reader that runs before the writer within a frame still sees it.
template <class T>
class Messages {
  public:
    void write(T msg) { current_.push_back(std::move(msg)); }
    void update() {
        previous_start_ += previous_.size();
        previous_ = std::move(current_);
        current_.clear();
    }
    // Sequence number of the oldest message still kept, and one past the newest.
    [[nodiscard]] std::uint64_t oldest() const { return previous_start_; }
    [[nodiscard]] std::uint64_t next() const { return previous_start_ + previous_.size() + current_.size(); }
    // The message with sequence number `seq`; `seq` must lie in [oldest(), next()).
    [[nodiscard]] const T& at(std::uint64_t seq) const {
        const std::uint64_t off = seq - previous_start_;
        return off < previous_.size() ? previous_[off] : current_[off - previous_.size()];
    }
    [[nodiscard]] std::size_t size() const { return previous_.size() + current_.size(); }

  private:
    std::vector<T> previous_;
    std::vector<T> current_;
    std::uint64_t previous_start_ = 0;
};

// The messages from a cursor up to the newest, for range-for.
template <class T>
class MessageRange {
  public:
    MessageRange(const Messages<T>* m, std::uint64_t from, std::uint64_t to)
        : messages_(m), from_(from), to_(to) {}
    class Iterator {
      public:
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        Iterator() = default;
        Iterator(const Messages<T>* m, std::uint64_t seq) : messages_(m), seq_(seq) {}
        const T& operator*() const { return messages_->at(seq_); }
        const T* operator->() const { return &messages_->at(seq_); }
        Iterator& operator++() {
            ++seq_;
            return *this;
        }
        void operator++(int) { ++seq_; }
        bool operator==(const Iterator& o) const { return seq_ == o.seq_; }

      private:
        const Messages<T>* messages_ = nullptr;
        std::uint64_t seq_ = 0;
    };
    [[nodiscard]] Iterator begin() const { return Iterator(messages_, from_); }
    [[nodiscard]] Iterator end() const { return Iterator(messages_, to_); }
    [[nodiscard]] std::size_t size() const { return static_cast<std::size_t>(to_ - from_); }
    [[nodiscard]] bool empty() const { return from_ == to_; }

  private:
    const Messages<T>* messages_;
    std::uint64_t from_;
    std::uint64_t to_;
};

// Reads the messages this reader has not seen yet; each message is returned once per reader.
// A reader that did not run for more than a frame skips what was dropped meanwhile.
template <class T>
class MessageReader {
  public:
    MessageReader(const Messages<T>& m, std::uint64_t& cursor) : messages_(&m), cursor_(&cursor) {}
    // The unread messages, oldest first; marks them read.
    [[nodiscard]] MessageRange<T> read() {
        const std::uint64_t from = start();
        *cursor_ = messages_->next();
        return MessageRange<T>(messages_, from, *cursor_);
    }
    [[nodiscard]] std::size_t len() const { return static_cast<std::size_t>(messages_->next() - start()); }
    [[nodiscard]] bool is_empty() const { return len() == 0; }
    // Marks everything read without looking at it.
    void clear() { *cursor_ = messages_->next(); }

  private:
    [[nodiscard]] std::uint64_t start() const {
        return *cursor_ < messages_->oldest() ? messages_->oldest() : *cursor_;
    }
    const Messages<T>* messages_;
    std::uint64_t* cursor_;
};

template <class T>
class MessageWriter {
  public:
    explicit MessageWriter(Messages<T>& m) : messages_(&m) {}
    void write(T msg) { messages_->write(std::move(msg)); }

  private:
    Messages<T>* messages_;
};

} // namespace velmora
