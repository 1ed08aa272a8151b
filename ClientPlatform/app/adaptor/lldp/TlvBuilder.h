#pragma once
// TlvBuilderClass: lays out a data unit from a table of builder callbacks
// indexed by TLV type. Build calls the filled slots in ascending order, each
// with the room left, and ends the unit with the End TLV (two zero bytes).
#include <cstddef>
#include <cstdint>
#include <vector>

class CLLDPItems;

class TlvBuilderClass {
public:
    // Writes one or more TLVs at out, at most room bytes, and sets written;
    // 0 on success, -1 when it cannot write.
    using Callback = int (*)(void* context, uint8_t* out, size_t& written, size_t room, const CLLDPItems& items);

    // A table of count empty slots.
    int Create(size_t count);
    // 0, or -1 for an index past the end.
    int SetCallback(size_t index, Callback callback);
    Callback GetCallback(size_t index) const;

    // 0 with the unit in buffer[0, length); -1 when a callback fails or the
    // End TLV does not fit.
    int Build(void* context, uint8_t* buffer, size_t room, size_t& length, const CLLDPItems& items,
              size_t lastIndex) const;

private:
    std::vector<Callback> m_callbacks;
};
