#pragma once
// The audio codecs the station offers in fast start, one row per codec in
// the order the proposal lists them: the least bandwidth level that allows
// the row and the H.245 frame counts it receives and sends. The table is
// process-wide; each determination replaces every row.
#include "asn1per/Value.h"

#include <cstdint>
#include <vector>

namespace H245 {

struct SAudioCapabilityRow {
    int32_t minBandwidthLevel;
    const char* choice; // the AudioCapability alternative
    int64_t receiveFrames;
    int64_t transmitFrames;
};

class CAudioCapabilityTable {
public:
    // G.711 mu-law and A-law, G.729 Annex A when `enableG729` is 1 or more,
    // G.729 Annexes A and B when it is 2, G.723.1 last.
    void Determine(int enableG729);
    const std::vector<SAudioCapabilityRow>& Rows() const { return m_rows; }

    // The row's receive or transmit AudioCapability into `capability`.
    static void Fill(const SAudioCapabilityRow& row, bool receive, asn1per::Value& capability);

private:
    std::vector<SAudioCapabilityRow> m_rows;
};

// The table the audio channel determines and the logical channels read.
CAudioCapabilityTable& AudioCapabilityTable();

} // namespace H245
