/*
 * Matches RTP payload numbers to codecs and renumbers the formats of a capability set accordingly.
 * A mapping is an ordered list of pairs searched from the front, so order matters for lookup and
 * comparison. InsertFront merges two mappings, while ApplyMapping writes one into a set: it
 * renumbers or removes the set's formats first, then replaces the set's own mapping and refreshes
 * it.
 */
#include "media/PayloadTypeMapping.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "media/MediaCapabilities.h"

#include <utility>

namespace Utils {

namespace {

constexpr int32_t kFirstDynamicPayloadType = 96;
// RTP payload types are 7 bits wide, so 127 is the highest number.
constexpr int32_t kPayloadTypeLimit = 128;
// Payload type 18 carries G.723 or, on some far ends, a G.729 variant.
constexpr int32_t kSharedPayloadType = 18;

bool IsG729Family(int32_t codecId)
{
    return codecId == 11 || codecId == 12 || codecId == 13 || codecId == 17;
}

// Looks at the numbers the formats hold at this moment. During ApplyMapping that includes formats
// not reached yet, so the old number of a later format still counts as taken.
bool UsedBySet(const CMediaCapabilities& set, int32_t payloadType)
{
    for (unsigned i = 0; i < set.GetFormatCount(); ++i) {
        const CMediaFormat* format = set.GetFormatAt(static_cast<int>(i));
        if (format && format->payloadType == payloadType)
            return true;
    }
    return false;
}

} // namespace

int CPayloadTypeCodecMapping::Find(int32_t payloadType, int32_t codecId) const
{
    // With the pair (18, 11), asking for (18, 12) finds nothing, while (18, 5) finds the pair,
    // because 5 is outside the family and the codec is then ignored.
    const bool needCodec = payloadType == kSharedPayloadType && IsG729Family(codecId);
    for (unsigned i = 0; i < m_pairs.GetCount(); ++i) {
        const CPayloadTypeCodecPair& pair = *m_pairs.GetAt(static_cast<int>(i));
        if (pair.payloadType == payloadType && (!needCodec || pair.codecId == codecId))
            return static_cast<int>(i);
    }
    return -1;
}

int CPayloadTypeCodecMapping::FindCodec(int32_t codecId) const
{
    for (unsigned i = 0; i < m_pairs.GetCount(); ++i) {
        if (m_pairs.GetAt(static_cast<int>(i))->codecId == codecId)
            return static_cast<int>(i);
    }
    return -1;
}

bool CPayloadTypeCodecMapping::operator==(const CPayloadTypeCodecMapping& other) const
{
    if (GetCount() != other.GetCount())
        return false;
    for (unsigned i = 0; i < GetCount(); ++i) {
        if (!(*GetAt(static_cast<int>(i)) == *other.GetAt(static_cast<int>(i))))
            return false;
    }
    return true;
}

// Builds the result in a separate list, so the loop reads unchanged pairs. Own pairs (96, 100) and
// (97, 101) with a front pair (96, 200) become (96, 100) and (97, 101): the front pair keeps its
// place but takes this mapping's codec.
void CPayloadTypeCodecMapping::InsertFront(CPayloadTypeCodecMapping front)
{
    CPayloadTypeCodecMapping merged = std::move(front);
    for (unsigned i = 0; i < m_pairs.GetCount(); ++i) {
        const CPayloadTypeCodecPair& pair = *m_pairs.GetAt(static_cast<int>(i));
        const int index = merged.Find(pair.payloadType, pair.codecId);
        if (index < 0) {
            merged.Add(pair);
            continue;
        }
        CPayloadTypeCodecPair& taken = *merged.m_pairs.GetAt(index);
        if (taken.codecId == pair.codecId)
            continue;
        CLogger::GetInstance()->LogDebug(LOG_CAT_MEDIA,
                                         L"CPayloadTypeCodecMapping::InsertFront(): new mapping (codec=%d, payload "
                                         L"type=%d), an existing mapping(codec=%d, payload type=%d), revert to "
                                         L"existing mapping\n",
                                         taken.codecId, taken.payloadType, pair.codecId, pair.payloadType);
        taken.codecId = pair.codecId;
    }
    *this = std::move(merged);
}

void CPayloadTypeCodecMapping::ApplyMapping(CMediaCapabilities& set) const
{
    CLogger* log = CLogger::GetInstance();
    log->LogDebug(LOG_CAT_MEDIA,
                  L"CPayloadTypeCodecMapping::ApplyMapping(): Applying Payload Type mappings to given codecs\n");
    // With no pairs to apply, the formats keep their numbers and only the set's mapping is
    // renewed.
    if (GetCount() == 0) {
        set.GetPayloadMapping().RemoveAll();
        set.RefreshPayloadMapping();
        return;
    }
    // Each pair is removed from this copy once used, so a second format of the same codec cannot
    // take the same number from it.
    CPayloadTypeCodecMapping unused = *this;
    for (unsigned i = 0; i < set.GetFormatCount();) {
        CMediaFormat* format = set.GetFormatAt(static_cast<int>(i));
        if (!format) {
            ++i;
            continue;
        }
        int32_t payloadType = -1;
        const int pairIndex = unused.FindCodec(format->codecId);
        if (pairIndex >= 0) {
            payloadType = unused.GetAt(pairIndex)->payloadType;
            unused.m_pairs.RemoveAt(pairIndex);
        }
        if (payloadType < 0) {
            payloadType = format->payloadType;
            // Searches the full mapping, used pairs included. With the pair (97, 5) and two
            // formats of codec 5 numbered 96 and 97, the first takes 97; the second finds its own
            // 97 in the mapping and gets 96, which the first has just given up.
            if (Find(payloadType, format->codecId) >= 0) {
                // The number names another codec here: take a free one.
                payloadType = kFirstDynamicPayloadType;
                while (payloadType < kPayloadTypeLimit &&
                       (UsedBySet(set, payloadType) || Find(payloadType, format->codecId) >= 0))
                    ++payloadType;
            }
        }
        // Also drops a format whose number, from a pair or its own, lies outside 0 to 127.
        if (payloadType < 0 || payloadType >= kPayloadTypeLimit) {
            log->LogDebug(LOG_CAT_MEDIA,
                          L"CPayloadTypeCodecMapping::ApplyMapping(): Removing Format: %s as no available payload "
                          L"type was found\n",
                          format->codecName.GetString());
            set.RemoveFormatAt(static_cast<int>(i));
            // The index stays, because the next format moves into the removed one's place.
            continue;
        }
        log->LogDebug(LOG_CAT_MEDIA,
                      L"CPayloadTypeCodecMapping::ApplyMapping(): Mapping Format: %s to Payload Type: %d\n",
                      format->codecName.GetString(), payloadType);
        format->payloadType = payloadType;
        ++i;
    }
    set.GetPayloadMapping() = *this;
    set.RefreshPayloadMapping();
}

} // namespace Utils
