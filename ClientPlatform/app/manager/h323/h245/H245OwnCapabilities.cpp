// CH245Controller: the station's video formats in its terminal capability
// set: one receiveVideoCapability entry per format the video manager
// receives, one descriptor listing them as alternatives, and the H.225.0
// multiplex capability naming the RTP packings of those formats.
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/h323/h245/H245Controller.h"
#include "media/MediaCapabilities.h"
#include "media/VideoFormat.h"

namespace H245 {

namespace {

constexpr int64_t kOcMaximumAudioDelayJitter = 48;
const std::vector<uint32_t> kOcH264Oid{0, 0, 8, 241, 0, 0, 1};

void OcAddPacketization(const Utils::CVideoFormat& format, asn1per::Value& list)
{
    const int32_t codec = format.codecId;
    if (codec == Utils::ENGINE_CODEC_H264) {
        list.Append().Set("payloadDescriptor").Select("oid").arcs = kOcH264Oid;
        return;
    }
    const auto* h263 = dynamic_cast<const Utils::CH263Format*>(&format);
    if (!h263)
        return;
    if ((h263->rtpPacking & Utils::CH263Format::PACKING_RFC_2190) != 0)
        list.Append().Set("payloadDescriptor").Select("rfc-number").number = 2190;
    if ((h263->rtpPacking & Utils::CH263Format::PACKING_RFC_2429) != 0)
        list.Append().Set("payloadDescriptor").Select("rfc-number").number = 2429;
}

} // namespace

// Fills the table, one descriptor and the multiplex capability side by side. The result is false
// without formats or when not one of them could be encoded as a table entry.
bool CH245Controller::AddVideoCapabilities(asn1per::Value& set, const Utils::CMediaCapabilities* formats)
{
    if (!formats || formats->GetFormatCount() == 0) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL, L"ERROR: CH245Controller::BuildCaps: "
                                                      L"pVideoConnection->m_ReceiveCapabilities size is zero ");
        return false;
    }
    asn1per::Value& table = set.Set("capabilityTable");
    asn1per::Value& descriptor = set.Set("capabilityDescriptors").Append();
    descriptor.Set("capabilityDescriptorNumber").number = 1;
    asn1per::Value& alternatives = descriptor.Set("simultaneousCapabilities").Append();
    asn1per::Value& h2250 = set.Set("multiplexCapability").Select("h2250Capability");
    h2250.Set("maximumAudioDelayJitter").number = kOcMaximumAudioDelayJitter;
    // A working copy, so that the optional field is not marked present in the set before there is
    // something to put in it.
    asn1per::Value payloads = h2250.At("mediaPacketizationCapability");
    asn1per::Value& list = payloads.Set("rtpPayloadType");
    for (unsigned i = 0; i < formats->GetFormatCount(); ++i) {
        const auto* format = dynamic_cast<const Utils::CVideoFormat*>(formats->GetFormatAt(static_cast<int>(i)));
        // Entries that are not video formats are passed over. They use up no table number, because
        // AddVideoCapability counts from the table's size.
        if (!format)
            continue;
        CH245VideoControl::AddVideoCapability(*format, table, alternatives);
        OcAddPacketization(*format, list);
    }
    // Copied back only with at least one payload type; otherwise the field stays absent instead of
    // being sent empty.
    if (!list.items.empty())
        h2250.Set("mediaPacketizationCapability") = payloads;
    return !table.items.empty();
}

} // namespace H245
