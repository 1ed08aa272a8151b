#pragma once
// The payload-type mapping of a capability set: which RTP payload number
// names which codec on the wire. It keeps numbers stable across re-offers
// and gives a codec whose number another codec holds a free dynamic number
// (96 to 127).
#include "core/base/Array.h"

#include <cstdint>

namespace Utils {

class CMediaCapabilities;

// One payload number and the codec it names.
class CPayloadTypeCodecPair {
public:
    CPayloadTypeCodecPair() = default;
    CPayloadTypeCodecPair(int32_t payload, int32_t codec) : payloadType(payload), codecId(codec) {}
    bool operator==(const CPayloadTypeCodecPair& other) const
    {
        return payloadType == other.payloadType && codecId == other.codecId;
    }

    int32_t payloadType = -1;
    int32_t codecId = 0;
};

class CPayloadTypeCodecMapping {
public:
    // The index of the first pair with the payload type; for payload type 18
    // asked with a G.729-family codec (11, 12, 13, 17), the pair must name
    // that codec too. -1 when there is none.
    int Find(int32_t payloadType, int32_t codecId) const;
    // Puts the front pairs first, in their order; where this mapping already
    // gives a front pair's payload type another codec, this mapping's codec
    // stays (logged). This mapping's other pairs follow.
    void InsertFront(CPayloadTypeCodecMapping front);
    // Gives the set's formats the payload types of this mapping: a format
    // whose codec has a pair takes its number (one format per pair); one
    // whose own number another codec holds moves to the lowest free number
    // from 96, and is removed (logged) when none is left below 128. The
    // set's mapping then becomes this one, with the set's pairs in front.
    void ApplyMapping(CMediaCapabilities& set) const;

    void Add(const CPayloadTypeCodecPair& pair) { m_pairs.Add(pair); }
    // Room for the next count pairs in one block, on an empty mapping.
    void Reserve(unsigned count) { m_pairs.Reserve(count); }
    void RemoveAll() { m_pairs.DeleteAll(); }
    unsigned GetCount() const { return m_pairs.GetCount(); }
    // The pair at the index; null outside the list.
    const CPayloadTypeCodecPair* GetAt(int index) const { return m_pairs.GetAt(index); }
    bool operator==(const CPayloadTypeCodecMapping& other) const;

private:
    // The index of the first pair naming the codec; -1 when there is none.
    int FindCodec(int32_t codecId) const;

    CArray<CPayloadTypeCodecPair> m_pairs;
};

} // namespace Utils
