#pragma once
// Utils::CTextBuffer: bytes appended one piece after another, kept on the
// stack up to kInlineSize and moved to the heap only for longer texts, so
// that building a short text (a log line) allocates nothing.
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace Utils {

class CTextBuffer {
public:
    static constexpr size_t kInlineSize = 1024;

    CTextBuffer() = default;
    CTextBuffer(const CTextBuffer&) = delete;
    CTextBuffer& operator=(const CTextBuffer&) = delete;

    char* Data() { return m_data; }
    const char* Data() const { return m_data; }
    size_t Size() const { return m_size; }
    bool Empty() const { return m_size == 0; }
    char Back() const { return m_data[m_size - 1]; }
    std::string_view View() const { return {m_data, m_size}; }

    void Append(const char* bytes, size_t count)
    {
        Reserve(m_size + count);
        memcpy(m_data + m_size, bytes, count);
        m_size += count;
    }
    void Append(std::string_view text) { Append(text.data(), text.size()); }
    void Push(char c)
    {
        if (m_size == m_capacity)
            Reserve(m_size + 1);
        m_data[m_size++] = c;
    }
    // Makes the text `count` bytes longer and returns where they begin, for
    // the caller to fill.
    char* Grow(size_t count)
    {
        Reserve(m_size + count);
        char* at = m_data + m_size;
        m_size += count;
        return at;
    }
    // Shortens the text to `size` bytes (a larger size changes nothing).
    void Truncate(size_t size)
    {
        if (size < m_size)
            m_size = size;
    }
    void Reserve(size_t capacity)
    {
        if (capacity <= m_capacity)
            return;
        const size_t grown = capacity > 2 * m_capacity ? capacity : 2 * m_capacity;
        std::unique_ptr<char[]> heap(new char[grown]);
        memcpy(heap.get(), m_data, m_size);
        m_heap = std::move(heap);
        m_data = m_heap.get();
        m_capacity = grown;
    }

private:
    char m_inline[kInlineSize];
    std::unique_ptr<char[]> m_heap;
    char* m_data = m_inline;
    size_t m_size = 0;
    size_t m_capacity = kInlineSize;
};

} // namespace Utils
