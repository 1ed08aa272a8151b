#pragma once
// ZHSIP::CBuffer: an owned block of bytes with its size.
#include <cstdint>
#include <memory>

namespace ZHSIP {

class CBuffer {
public:
    CBuffer() = default;
    CBuffer(const CBuffer& other);
    CBuffer& operator=(const CBuffer& other);
    virtual ~CBuffer() = default;

    // Copies the bytes. Null bytes or a length of 0 or less empty the buffer;
    // otherwise the array is replaced only when its size differs.
    void Set(const void* bytes, int32_t length);

    const uint8_t* GetData() const { return m_bytes.get(); }
    int32_t GetSize() const { return m_size; }

private:
    int32_t m_size = 0;
    std::unique_ptr<uint8_t[]> m_bytes;
};

} // namespace ZHSIP
