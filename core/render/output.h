// Where the writers put their bytes. Each writer works out an upper bound of its
// output from the symbol and the options, gets one block of that size, fills it
// front to back through a Cursor (core/render/cursor.h) and cuts the block to the
// length written. Numbers are formatted straight into the block. This header holds
// the block and the steps around a writer; it includes the cursor and the counter, so
// a writer needs no other output header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "core/error.h"
#include "core/limits.h"
#include "core/render/cursor.h"

namespace orvantis::render {

// Output bytes in a block from malloc, so the C interface can hand the block to its
// caller as it is (the caller frees it with orvantis_free_buffer): a document is
// never copied after it is written.
class OutputBlock {
public:
    OutputBlock() = default;
    OutputBlock(OutputBlock&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)),
          size_(std::exchange(other.size_, 0)),
          capacity_(std::exchange(other.capacity_, 0)) {}
    OutputBlock& operator=(OutputBlock&& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
        return *this;
    }
    ~OutputBlock() { std::free(data_); }

    const char* data() const { return data_; }
    std::size_t size() const { return size_; }
    std::string_view view() const { return {data_, size_}; }

    // Gives up the block; the caller frees it with std::free. Null when empty.
    char* release() {
        size_ = capacity_ = 0;
        return std::exchange(data_, nullptr);
    }

    // A block of `bound` bytes to write into; what it held before is dropped.
    char* open(std::size_t bound) {
        std::free(std::exchange(data_, nullptr));
        size_ = capacity_ = 0;
        if (bound == 0) return nullptr;
        data_ = static_cast<char*>(std::malloc(bound));
        if (data_ == nullptr) throw std::bad_alloc();
        capacity_ = bound;
        return data_;
    }
    // Keeps the first `length` bytes written and returns the rest of the block, when
    // the rest is worth a call to realloc.
    void close(std::size_t length) {
        if (length == 0) {
            std::free(std::exchange(data_, nullptr));
            capacity_ = 0;
        } else if (capacity_ - length >= KEPT_SLACK) {
            if (void* shrunk = std::realloc(data_, length)) {
                data_ = static_cast<char*>(shrunk);
                capacity_ = length;
            }
        }
        size_ = length;
    }

private:
    static constexpr std::size_t KEPT_SLACK = 4096;

    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;  // bytes of the block open() made
};

// The same two steps for a std::string, the C++ callers' output.
inline char* open_output(std::string& out, std::size_t bound) {
    out.resize(bound);
    return out.data();
}
inline void close_output(std::string& out, std::size_t length) { out.resize(length); }
inline char* open_output(OutputBlock& out, std::size_t bound) { return out.open(bound); }
inline void close_output(OutputBlock& out, std::size_t length) { out.close(length); }

// Runs write(Cursor&) on a fresh output of `size` bytes (and the slack), an upper
// bound of what it writes within the output budget, and cuts it to the length
// written. `writer` names the writer in a checked build's report of an overrun.
template <typename Bytes, typename Write>
Bytes fill_output(const char* writer, std::size_t size, Write&& write) {
    Bytes out;
    char* const start = open_output(out, size + OUTPUT_SLACK);
    Cursor cursor(start, start + size, writer);
    write(cursor);
    const auto length = static_cast<std::size_t>(cursor.position() - start);
    // A checked build has stopped at the write that passed the bound. A release build
    // finds the overrun only here; within the slack it has broken nothing yet, so it
    // fails before anyone uses the output.
    if (length > size) internal_failure("writer output above its size bound");
    close_output(out, length);
    return out;
}

// What a document can take, at least and at most, before it is written.
struct SizeBounds {
    std::uint64_t lower, upper;
};

// The same for a document whose upper bound may pass `limit` (the output budget)
// while the document itself stays within it: write(out) must take a Counter as well
// as a Cursor. A document whose lower bound passes the limit is refused at once;
// one whose upper bound passes it is counted first, and refused only when it passes
// the limit itself.
template <typename Bytes, typename Write>
Bytes fill_bounded_output(const char* writer, SizeBounds bounds, Write&& write,
                          std::uint64_t limit = MAX_OUTPUT_BYTES) {
    if (bounds.lower > limit) internal_failure("output above the size budget");
    std::uint64_t size = bounds.upper;
    if (size > limit) {
        BasicCounter<true> counter(limit);
        write(counter);
        size = counter.position();
    }
    return fill_output<Bytes>(writer, static_cast<std::size_t>(size), write);
}

}  // namespace orvantis::render
