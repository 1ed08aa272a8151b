/*
 * Builds compound RTCP packets in a bounded buffer and parses received ones into plain structures.
 * On the way out, WriteCompound calls the RtcpWriter methods in order; each works out its full
 * size, claims it through Reserve and only then writes, so a packet is either there whole or not
 * at all. On the way in, ParseRtcp walks the packet headers, cuts off padding and hands each body
 * to the reader for its type. One malformed packet rejects the whole compound, so callers do not
 * see partial results.
 */
#include "voiceengine/rtp/RtcpPacket.h"

#include "voiceengine/rtp/NetworkOrder.h"

#include <algorithm>
#include <cstring>

namespace qvoe {
namespace {

constexpr uint8_t kVersionBits = 0x80; // version 2 in the top two bits
constexpr size_t kHeaderBytes = 4;
constexpr size_t kReportBlockBytes = 24;
constexpr size_t kSenderInfoBytes = 20;
constexpr size_t kMaxItemText = 255;
constexpr int32_t kMaxCumulativeLost = 0x7FFFFF;
constexpr int32_t kMinCumulativeLost = -0x800000;

// The common header; the length field counts 32-bit words minus one.
void WriteHeader(uint8_t count, uint8_t type, size_t packetBytes, uint8_t* out)
{
    // The mask keeps the count out of the version and padding bits. packetBytes has to be a
    // multiple of 4: a receiver report with one block has 4 + 4 + 24 = 32 bytes and a length field
    // of 7.
    out[0] = static_cast<uint8_t>(kVersionBits | (count & 0x1F));
    out[1] = type;
    wire::WriteBe16(static_cast<uint16_t>(packetBytes / 4 - 1), out + 2);
}

void WriteReportBlock(const ReportBlock& block, uint8_t* out)
{
    wire::WriteBe32(block.ssrc, out);
    const int32_t lost = std::clamp(block.cumulativeLost, kMinCumulativeLost, kMaxCumulativeLost);
    // The fraction takes the top octet and the count the lower 24 bits in two's complement, so -1
    // is written as 0xFFFFFF. The clamp comes first because masking a larger value would change
    // its sign or size.
    wire::WriteBe32((uint32_t{block.fractionLost} << 24) | (static_cast<uint32_t>(lost) & 0xFFFFFF), out + 4);
    wire::WriteBe32(block.extendedHighestSequence, out + 8);
    wire::WriteBe32(block.jitter, out + 12);
    wire::WriteBe32(block.lastSr, out + 16);
    wire::WriteBe32(block.delaySinceLastSr, out + 20);
}

ReportBlock ReadReportBlock(const uint8_t* p)
{
    ReportBlock block;
    block.ssrc = wire::ReadBe32(p);
    block.fractionLost = p[4];
    // The 24-bit count is signed: extend its sign bit.
    const uint32_t lost = wire::ReadBe32(p + 4) & 0xFFFFFF;
    // 0xFFFFFF minus 0x1000000 gives -1 again, and 0x800000 gives the minimum, -0x800000.
    block.cumulativeLost = (lost & 0x800000) != 0 ? static_cast<int32_t>(lost) - 0x1000000 : static_cast<int32_t>(lost);
    block.extendedHighestSequence = wire::ReadBe32(p + 8);
    block.jitter = wire::ReadBe32(p + 12);
    block.lastSr = wire::ReadBe32(p + 16);
    block.delaySinceLastSr = wire::ReadBe32(p + 20);
    return block;
}

// Has to cut the text exactly as WriteItem does: AddSdes reserves by this size and WriteItem then
// writes without a bound of its own.
size_t ItemBytes(const std::string& text)
{
    return 2 + std::min(text.size(), kMaxItemText);
}

uint8_t* WriteItem(uint8_t type, const std::string& text, uint8_t* out)
{
    const size_t length = std::min(text.size(), kMaxItemText);
    out[0] = type;
    out[1] = static_cast<uint8_t>(length);
    std::copy_n(text.data(), length, out + 2);
    return out + 2 + length;
}

// Reading one packet's body (after its header, before its padding); every
// read is bounded by what is left.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    // Subtracting cannot wrap as long as m_offset stays within m_size. Skip and Be32 do not check
    // that themselves, so each use needs a Has that covers it.
    bool Has(size_t bytes) const { return m_size - m_offset >= bytes; }
    size_t Offset() const { return m_offset; }
    size_t Left() const { return m_size - m_offset; }
    const uint8_t* At() const { return m_data + m_offset; }
    void Skip(size_t bytes) { m_offset += bytes; }
    uint32_t Be32()
    {
        const uint32_t value = wire::ReadBe32(At());
        m_offset += 4;
        return value;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_offset = 0;
};

// One check up front covers every read below, since count fixes the size of the blocks. The Reader
// comes by value, so its offset is this call's own.
bool ReadReport(uint8_t type, uint8_t count, Reader body, ParsedRtcp& out)
{
    const size_t fixed = type == kRtcpSr ? 4 + kSenderInfoBytes : 4;
    // Octets beyond the blocks are a profile's extension: allowed, skipped.
    if (!body.Has(fixed + kReportBlockBytes * count))
        return false;
    ParsedRtcp::Report report;
    report.ssrc = body.Be32();
    if (type == kRtcpSr) {
        SenderInfo info;
        info.ntp = (uint64_t{body.Be32()} << 32);
        // A separate statement, because the operands of a single | have no fixed order of
        // evaluation and the high word must be read first.
        info.ntp |= body.Be32();
        info.rtpTimestamp = body.Be32();
        info.packetCount = body.Be32();
        info.octetCount = body.Be32();
        report.sender = info;
    }
    for (uint8_t i = 0; i < count; ++i) {
        report.blocks.push_back(ReadReportBlock(body.At()));
        body.Skip(kReportBlockBytes);
    }
    out.reports.push_back(std::move(report));
    return true;
}

// Each chunk is an SSRC, then items of type, length and text up to an end octet. A chunk without
// that end octet fails.
bool ReadSdes(uint8_t count, Reader body, ParsedRtcp& out)
{
    for (uint8_t i = 0; i < count; ++i) {
        if (!body.Has(4))
            return false;
        ParsedRtcp::SdesChunk chunk;
        chunk.ssrc = body.Be32();
        for (;;) {
            if (!body.Has(1))
                return false;
            const uint8_t type = body.At()[0];
            if (type == kSdesEnd) {
                // The end octet and the rest of its 32-bit word.
                const size_t end = (body.Offset() / 4 + 1) * 4;
                // Offsets count from the body's start, which is word-aligned within the packet, so
                // an end octet at offset 12 or 13 moves on to 16. That position may lie past the
                // body if the padding was cut short.
                if (end > body.Offset() + body.Left())
                    return false;
                body.Skip(end - body.Offset());
                break;
            }
            // The length octet is read only once the first test has shown that it is there.
            if (!body.Has(2) || !body.Has(2 + size_t{body.At()[1]}))
                return false;
            const size_t length = body.At()[1];
            chunk.items.push_back({type, std::string(reinterpret_cast<const char*>(body.At() + 2), length)});
            body.Skip(2 + length);
        }
        out.sdes.push_back(std::move(chunk));
    }
    // Octets left after the last chunk fail the packet, whereas ReadReport skips what follows its
    // blocks.
    return body.Left() == 0;
}

bool ReadBye(uint8_t count, Reader body, ParsedRtcp& out)
{
    if (!body.Has(4 * size_t{count}))
        return false;
    ParsedRtcp::Bye bye;
    for (uint8_t i = 0; i < count; ++i)
        bye.ssrcs.push_back(body.Be32());
    // The reason is optional: anything after the SSRCs begins with its length octet. Octets behind
    // the text are ignored, as they fill up the word.
    if (body.Left() > 0) {
        const size_t length = body.At()[0];
        if (!body.Has(1 + length))
            return false;
        bye.reason.assign(reinterpret_cast<const char*>(body.At() + 1), length);
    }
    out.byes.push_back(std::move(bye));
    return true;
}

// The body holds an SSRC and a four-character name; the rest, possibly nothing, is the
// application's data.
bool ReadApp(uint8_t subtype, Reader body, ParsedRtcp& out)
{
    if (!body.Has(8))
        return false;
    ParsedRtcp::App app;
    app.subtype = subtype;
    app.ssrc = body.Be32();
    app.name.assign(reinterpret_cast<const char*>(body.At()), 4);
    body.Skip(4);
    app.data.assign(body.At(), body.At() + body.Left());
    out.apps.push_back(std::move(app));
    return true;
}

} // namespace

// Claims the bytes at once, so the caller must fill all of them. On failure m_size is unchanged
// and the packets already written still stand.
uint8_t* RtcpWriter::Reserve(size_t bytes)
{
    if (bytes > Room())
        return nullptr;
    uint8_t* out = m_buffer.data() + m_size;
    m_size += bytes;
    return out;
}

// Shared by both report types: a non-null info adds the sender part, so it must go with the SR
// type. An SR with one block takes 4 + 4 + 20 + 24 = 52 bytes. Too many blocks fail before
// anything is reserved.
bool RtcpWriter::AddReport(uint8_t type, uint32_t ssrc, const SenderInfo* info, const std::vector<ReportBlock>& blocks)
{
    if (blocks.size() > kMaxReportBlocks)
        return false;
    const size_t bytes =
        kHeaderBytes + 4 + (info != nullptr ? kSenderInfoBytes : 0) + kReportBlockBytes * blocks.size();
    uint8_t* out = Reserve(bytes);
    if (out == nullptr)
        return false;
    WriteHeader(static_cast<uint8_t>(blocks.size()), type, bytes, out);
    wire::WriteBe32(ssrc, out + 4);
    uint8_t* next = out + 8;
    if (info != nullptr) {
        wire::WriteBe32(static_cast<uint32_t>(info->ntp >> 32), next);
        wire::WriteBe32(static_cast<uint32_t>(info->ntp), next + 4);
        wire::WriteBe32(info->rtpTimestamp, next + 8);
        wire::WriteBe32(info->packetCount, next + 12);
        wire::WriteBe32(info->octetCount, next + 16);
        next += kSenderInfoBytes;
    }
    for (const ReportBlock& block : blocks) {
        WriteReportBlock(block, next);
        next += kReportBlockBytes;
    }
    return true;
}

bool RtcpWriter::AddSenderReport(uint32_t ssrc, const SenderInfo& info, const std::vector<ReportBlock>& blocks)
{
    return AddReport(kRtcpSr, ssrc, &info, blocks);
}

bool RtcpWriter::AddReceiverReport(uint32_t ssrc, const std::vector<ReportBlock>& blocks)
{
    return AddReport(kRtcpRr, ssrc, nullptr, blocks);
}

bool RtcpWriter::AddSdes(uint32_t ssrc, const SdesItems& items)
{
    size_t itemBytes = ItemBytes(items.cname);
    if (items.phone)
        itemBytes += ItemBytes(*items.phone);
    if (items.tool)
        itemBytes += ItemBytes(*items.tool);
    // The chunk (SSRC and items) ends with 1 to 4 zero octets that bring it
    // to a 32-bit boundary.
    const size_t chunkBytes = (4 + itemBytes) / 4 * 4 + 4;
    // A cname of 10 characters alone makes 12 item bytes: (4 + 12) / 4 * 4 + 4 = 20, with four
    // zeros at the end. With 11 characters the chunk is still 20 bytes, with three zeros.
    const size_t bytes = kHeaderBytes + chunkBytes;
    uint8_t* out = Reserve(bytes);
    if (out == nullptr)
        return false;
    // Supplies the zeros that end the item list and fill the last word; nothing writes them later.
    std::memset(out, 0, bytes);
    WriteHeader(1, kRtcpSdes, bytes, out);
    wire::WriteBe32(ssrc, out + 4);
    uint8_t* next = WriteItem(kSdesCname, items.cname, out + 8);
    if (items.phone)
        next = WriteItem(kSdesPhone, *items.phone, next);
    if (items.tool)
        WriteItem(kSdesTool, *items.tool, next);
    return true;
}

bool RtcpWriter::AddBye(uint32_t ssrc)
{
    uint8_t* out = Reserve(kHeaderBytes + 4);
    if (out == nullptr)
        return false;
    WriteHeader(1, kRtcpBye, kHeaderBytes + 4, out);
    wire::WriteBe32(ssrc, out + 4);
    return true;
}

bool RtcpWriter::AddApp(uint8_t subtype, uint32_t ssrc, const char (&name)[5], const std::vector<uint8_t>& body)
{
    // The subtype travels in the five-bit count field, and the length field can only express whole
    // words.
    if (subtype > 31 || body.size() % 4 != 0)
        return false;
    const size_t bytes = kHeaderBytes + 8 + body.size();
    uint8_t* out = Reserve(bytes);
    if (out == nullptr)
        return false;
    WriteHeader(subtype, kRtcpApp, bytes, out);
    wire::WriteBe32(ssrc, out + 4);
    // The fifth character of name is the string's terminator and is not sent.
    std::memcpy(out + 8, name, 4);
    std::copy(body.begin(), body.end(), out + 12);
    return true;
}

// Adds no header, so the data must already be complete RTCP packets for the compound to parse.
bool RtcpWriter::AddRaw(const uint8_t* data, size_t size)
{
    uint8_t* out = Reserve(size);
    if (out == nullptr)
        return false;
    std::copy(data, data + size, out);
    return true;
}

// Succeeds once the report is written, because SDES and BYE are extras that may not fit. If the
// SDES finds no room the BYE is not tried either, and the result is still true.
bool WriteCompound(const ReportContent& content, RtcpWriter& writer)
{
    const bool report = content.sender ? writer.AddSenderReport(content.ssrc, *content.sender, content.blocks)
                                       : writer.AddReceiverReport(content.ssrc, content.blocks);
    if (!report)
        return false;
    // A sender report brings an SDES even with an empty cname; a receiver report brings one only
    // when the cname is set.
    if (content.sender || !content.sdes.cname.empty()) {
        if (!writer.AddSdes(content.ssrc, content.sdes))
            return true;
    }
    if (content.bye)
        writer.AddBye(content.ssrc);
    return true;
}

std::optional<ParsedRtcp> ParseRtcp(const uint8_t* data, size_t size)
{
    if (data == nullptr || size < kHeaderBytes)
        return std::nullopt;
    ParsedRtcp parsed;
    size_t offset = 0;
    bool first = true;
    while (offset < size) {
        const uint8_t* p = data + offset;
        if (size - offset < kHeaderBytes || (p[0] & 0xC0) != kVersionBits)
            return std::nullopt;
        // At least 4, so the loop moves forward even on a length field of 0. The largest field
        // gives 262144 bytes, which the next test compares with what is left.
        const size_t packetBytes = 4 * (size_t{wire::ReadBe16(p + 2)} + 1);
        if (packetBytes > size - offset)
            return std::nullopt;
        const bool last = offset + packetBytes == size;
        const uint8_t count = p[0] & 0x1F;
        const uint8_t type = p[1];
        // A compound has to open with a report; a lone SDES or BYE is refused.
        if (first && type != kRtcpSr && type != kRtcpRr)
            return std::nullopt;
        size_t bodyBytes = packetBytes - kHeaderBytes;
        if ((p[0] & 0x20) != 0) {
            // Only the last packet may be padded; its last octet counts the
            // padding, itself included, within the body.
            const size_t padding = p[packetBytes - 1];
            if (!last || padding == 0 || padding > bodyBytes)
                return std::nullopt;
            bodyBytes -= padding;
        }
        const Reader body(p + kHeaderBytes, bodyBytes);
        bool ok = true;
        switch (type) {
        case kRtcpSr:
        case kRtcpRr:
            ok = ReadReport(type, count, body, parsed);
            break;
        case kRtcpSdes:
            ok = ReadSdes(count, body, parsed);
            break;
        case kRtcpBye:
            ok = ReadBye(count, body, parsed);
            break;
        case kRtcpApp:
            // For an APP packet the five count bits carry the subtype.
            ok = ReadApp(count, body, parsed);
            break;
        default:
            // Unknown types are stepped over by their length and only counted, so they do not
            // spoil the rest.
            ++parsed.otherPackets;
        }
        if (!ok)
            return std::nullopt;
        offset += packetBytes;
        first = false;
    }
    return parsed;
}

// Gives a copy of the first match in packet order, so the result does not depend on how long
// parsed lives.
std::optional<ReportBlock> FindReportBlock(const ParsedRtcp& parsed, uint32_t ssrc)
{
    for (const ParsedRtcp::Report& report : parsed.reports) {
        for (const ReportBlock& block : report.blocks) {
            if (block.ssrc == ssrc)
                return block;
        }
    }
    return std::nullopt;
}

} // namespace qvoe
