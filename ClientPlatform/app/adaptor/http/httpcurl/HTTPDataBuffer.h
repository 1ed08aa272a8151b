#pragma once
// CHTTPDataBuffer: a growable byte buffer for raw header and body bytes.
// When storage exists the data is always followed by a NUL byte that the
// length does not count, so the bytes can be read as C text. Appending
// grows the room geometrically (to twice the room held, or to what the bytes
// need when that is more), so a body that arrives in many blocks is copied a
// bounded number of times in all: reading it takes time linear in its size.
// Reserve and Grow allocate exactly what they are asked for.
// Failures (bad arguments, sizes beyond 32 bits, no memory) are logged in the
// "HTTP" category and leave the buffer as it was.
#include <cstdint>

class CHTTPDataBuffer {
public:
    CHTTPDataBuffer() = default;
    ~CHTTPDataBuffer() { Free(); }
    CHTTPDataBuffer(const CHTTPDataBuffer&) = delete;
    CHTTPDataBuffer& operator=(const CHTTPDataBuffer&) = delete;

    // Adds count bytes after the held ones and returns count; 0 when count is
    // 0 (nothing happens, no storage is made) or when the bytes cannot be
    // added (logged). Without storage the room made is exactly what the
    // bytes need; a full buffer grows to at least twice its room.
    int32_t Append(const void* bytes, int32_t count);
    // Drops the held bytes and allocates room for count bytes (count + 1 with
    // the NUL); length 0. False (logged) when count is negative or the memory
    // cannot be had; the buffer is then without storage.
    bool Reserve(int32_t count);
    // Makes room for count bytes in all (count + 1 with the NUL), keeping the
    // held bytes. False (logged) when count is negative or the memory cannot
    // be had; the buffer is then as it was.
    bool Grow(int32_t count);
    // Frees the storage; length and capacity 0.
    void Free();

    // The bytes followed by a NUL; null while there is no storage.
    const char* GetData() const { return m_data; }
    int32_t GetLength() const { return m_length; }
    // Bytes allocated, the NUL included; 0 without storage.
    int32_t GetCapacity() const { return m_capacity; }

private:
    // Gives the storage `capacity` bytes, the NUL included, keeping the held
    // bytes; false (logged under the caller's name) when the memory cannot
    // be had, the buffer then being as it was.
    bool Reallocate(int32_t capacity, const char* caller);

    char* m_data = nullptr;
    int32_t m_length = 0;
    int32_t m_capacity = 0;
};
