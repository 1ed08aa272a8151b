#pragma once
// Utils::CMediaCapabilities: a codec capability set, what one side of one
// media line can send or receive: an ordered list of engine formats, each an
// owned heap copy. Copies are deep.
#include "core/base/Array.h"
#include "media/MediaFormat.h"

namespace Utils {

class CMediaCapabilities {
public:
    CMediaCapabilities() = default;
    CMediaCapabilities(const CMediaCapabilities& other);
    CMediaCapabilities& operator=(const CMediaCapabilities& other);
    virtual ~CMediaCapabilities();

    // Same formats in the same order.
    bool operator==(const CMediaCapabilities& other) const;
    bool operator!=(const CMediaCapabilities& other) const { return !(*this == other); }

    // Appends a copy of the format. False for no format, and (logged) when a
    // format with the same codec id and payload type is already in the set.
    bool AddFormat(const CMediaFormat* format);
    // The index of the first format with the codec id and, when the payload
    // type given is 0 or more, that payload type; -1 when there is none.
    int FindFormat(int32_t codecId, int32_t payloadType) const;
    // Deletes every format.
    void RemoveAllFormats();

    unsigned GetFormatCount() const { return m_pMediaFormats.GetCount(); }
    // The format at the index; null outside the list.
    CMediaFormat* GetFormatAt(int index) const;

private:
    CArray<CMediaFormat*> m_pMediaFormats;
};

} // namespace Utils
