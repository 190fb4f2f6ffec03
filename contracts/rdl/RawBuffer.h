#pragma once
// A buffer of bytes that grows without clearing the bytes it adds, for output
// built in memory whose every byte the caller writes (records of a program
// file as they are packed or put into their fields' layout): no time goes to
// zeroing megabytes that are written over at once. It doubles when it grows.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <utility>

namespace qv700::rdl {

template <typename Byte>
class RawBuffer {
public:
    explicit RawBuffer(size_t capacity = 0) { Reserve(capacity); }

    void Reserve(size_t capacity)
    {
        if (capacity > m_capacity)
            Grow(capacity);
    }
    // n more bytes at the end, for the caller to write every one of them.
    Byte* Extend(size_t n)
    {
        if (n > m_capacity - m_size)
            Grow(std::max(m_size + n, 2 * m_capacity));
        Byte* at = m_bytes.get() + m_size;
        m_size += n;
        return at;
    }
    const Byte* Data() const { return m_bytes.get(); }
    size_t Size() const { return m_size; }
    void Clear() { m_size = 0; }
    // The bytes; the buffer is empty afterwards.
    std::unique_ptr<Byte[]> Release()
    {
        m_size = m_capacity = 0;
        return std::move(m_bytes);
    }

private:
    void Grow(size_t capacity)
    {
        std::unique_ptr<Byte[]> bigger(new Byte[capacity]);
        if (m_size)
            std::memcpy(bigger.get(), m_bytes.get(), m_size * sizeof(Byte));
        m_bytes = std::move(bigger);
        m_capacity = capacity;
    }

    std::unique_ptr<Byte[]> m_bytes;
    size_t m_size = 0;
    size_t m_capacity = 0;
};

}  // namespace qv700::rdl
