/*
 * Builds the list of codec rows for a G.729 setting and writes a row's frame count into a
 * capability value; the shared table has no rows until Determine has run.
 */
#include "manager/h323/h245/AudioCapabilityTable.h"

#include <cstring>

namespace H245 {

namespace {

constexpr SAudioCapabilityRow kActG711Ulaw{4, "g711Ulaw64k", 256, 30};
constexpr SAudioCapabilityRow kActG711Alaw{4, "g711Alaw64k", 256, 30};
constexpr SAudioCapabilityRow kActG729A{3, "g729AnnexA", 25, 3};
constexpr SAudioCapabilityRow kActG729AB{3, "g729AnnexAwAnnexB", 25, 3};
constexpr SAudioCapabilityRow kActG7231{1, "g7231", 8, 1};

} // namespace

void CAudioCapabilityTable::Determine(int enableG729)
{
    m_rows = {kActG711Ulaw, kActG711Alaw};
    if (enableG729 >= 1)
        m_rows.push_back(kActG729A);
    // The settings build on each other: 0 gives three rows, 1 gives four and 2 gives five.
    if (enableG729 == 2)
        m_rows.push_back(kActG729AB);
    m_rows.push_back(kActG7231);
}

void CAudioCapabilityTable::Fill(const SAudioCapabilityRow& row, bool receive, asn1per::Value& capability)
{
    const int64_t frames = receive ? row.receiveFrames : row.transmitFrames;
    asn1per::Value& chosen = capability.Select(row.choice);
    // This alternative holds named fields, while the others are a plain number.
    if (std::strcmp(row.choice, "g7231") == 0) {
        chosen.Set("maxAl-sduAudioFrames").number = frames;
        chosen.Set("silenceSuppression").number = 0;
    } else {
        chosen.number = frames;
    }
}

CAudioCapabilityTable& AudioCapabilityTable()
{
    static CAudioCapabilityTable table;
    return table;
}

} // namespace H245
