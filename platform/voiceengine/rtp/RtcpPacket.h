#pragma once
// RTCP packets (RFC 3550 section 6): writing a channel's compound report (SR
// or RR with report blocks, SDES, BYE, APP) into one 1500-octet buffer, and
// reading a received compound packet with every length checked.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qvoe {

// The buffer a compound packet is built in, the APP packet of a monitoring
// copy included.
constexpr size_t kRtcpBufferBytes = 1500;
// Report blocks one SR or RR can carry (its 5-bit count).
constexpr size_t kMaxReportBlocks = 31;

enum RtcpPacketType : uint8_t {
    kRtcpSr = 200,
    kRtcpRr = 201,
    kRtcpSdes = 202,
    kRtcpBye = 203,
    kRtcpApp = 204,
};

enum SdesItemType : uint8_t {
    kSdesEnd = 0,
    kSdesCname = 1,
    kSdesPhone = 4,
    kSdesTool = 6,
};

// One reception report block (RFC 3550 section 6.4.1).
struct ReportBlock {
    uint32_t ssrc = 0;          // the source the block reports on
    uint8_t fractionLost = 0;   // since the previous report, in 1/256
    int32_t cumulativeLost = 0; // 24-bit signed on the wire (clamped)
    uint32_t extendedHighestSequence = 0;
    uint32_t jitter = 0;           // RTP timestamp units
    uint32_t lastSr = 0;           // LSR: middle 32 bits of the last SR's NTP time
    uint32_t delaySinceLastSr = 0; // DLSR, 1/65536 s
};

// The sender information of an SR.
struct SenderInfo {
    uint64_t ntp = 0; // NTP timestamp, 32.32 fixed point
    uint32_t rtpTimestamp = 0;
    uint32_t packetCount = 0;
    uint32_t octetCount = 0;
};

// The SDES items of the channel's own chunk: the CNAME always; PHONE and
// TOOL only when set (set but empty gives an item of length 0).
struct SdesItems {
    std::string cname;
    std::optional<std::string> phone;
    std::optional<std::string> tool;
};

// Builds a compound packet packet by packet in a buffer of kRtcpBufferBytes.
// Each Add writes the whole packet, or nothing and returns false when it
// does not fit in what is left (or, for reports, has more than
// kMaxReportBlocks blocks).
class RtcpWriter {
public:
    bool AddSenderReport(uint32_t ssrc, const SenderInfo& info, const std::vector<ReportBlock>& blocks);
    bool AddReceiverReport(uint32_t ssrc, const std::vector<ReportBlock>& blocks);
    // One chunk: own SSRC, CNAME, then PHONE and TOOL when set. Texts longer
    // than 255 octets are cut to their first 255; the chunk ends with 1 to 4
    // zero octets.
    bool AddSdes(uint32_t ssrc, const SdesItems& items);
    bool AddBye(uint32_t ssrc);
    // An APP packet: subtype (0-31) in the header's count field, SSRC, the
    // four-character name, then `body` (a multiple of 4 octets, else false).
    bool AddApp(uint8_t subtype, uint32_t ssrc, const char (&name)[5], const std::vector<uint8_t>& body);
    // Octets already built elsewhere (a copy of a compound packet).
    bool AddRaw(const uint8_t* data, size_t size);

    const uint8_t* Data() const { return m_buffer.data(); }
    size_t Size() const { return m_size; }
    size_t Room() const { return m_buffer.size() - m_size; }

private:
    bool AddReport(uint8_t type, uint32_t ssrc, const SenderInfo* info, const std::vector<ReportBlock>& blocks);
    uint8_t* Reserve(size_t bytes);

    std::array<uint8_t, kRtcpBufferBytes> m_buffer{};
    size_t m_size = 0;
};

// What one regular report (or the report that goes with a BYE) carries.
struct ReportContent {
    uint32_t ssrc = 0;
    std::optional<SenderInfo> sender; // an SR when set, else an RR
    std::vector<ReportBlock> blocks;
    SdesItems sdes; // after an SR always, after an RR only with a CNAME
    bool bye = false;
};

// Writes SR or RR, SDES and BYE in that order. A packet that does not fit
// ends the compound there; what was built before it stays. False when not
// even the SR or RR was built (nothing to send).
bool WriteCompound(const ReportContent& content, RtcpWriter& writer);

// A received compound packet, packet by packet.
struct ParsedRtcp {
    struct Report {
        uint32_t ssrc = 0;
        std::optional<SenderInfo> sender; // SR only
        std::vector<ReportBlock> blocks;
    };
    struct SdesItem {
        uint8_t type = 0;
        std::string text;
    };
    struct SdesChunk {
        uint32_t ssrc = 0;
        std::vector<SdesItem> items;
    };
    struct Bye {
        std::vector<uint32_t> ssrcs;
        std::string reason;
    };
    struct App {
        uint8_t subtype = 0;
        uint32_t ssrc = 0;
        std::string name; // four characters
        std::vector<uint8_t> data;
    };
    std::vector<Report> reports;
    std::vector<SdesChunk> sdes;
    std::vector<Bye> byes;
    std::vector<App> apps;
    size_t otherPackets = 0; // well-formed packets of other types (skipped)
};

// Reads a compound packet (RFC 3550 appendix A.2): every packet version 2,
// the first an SR or RR, padding only on the last, every length inside the
// packet and all lengths adding up to `size`. Nullopt for anything else.
std::optional<ParsedRtcp> ParseRtcp(const uint8_t* data, size_t size);

// The report block about `ssrc` (our stream) in a parsed packet, if any.
std::optional<ReportBlock> FindReportBlock(const ParsedRtcp& parsed, uint32_t ssrc);

} // namespace qvoe
