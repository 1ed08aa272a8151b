// CH245Controller: a video element of the far end's fast start, handed to
// the video control by its data type: the far end's own channel proposed
// or closed, or its answer to the station's proposal.
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/h323/H323MediaHelper.h"
#include "manager/h323/h245/H245Controller.h"
#include "manager/h323/h245/LogicalChannel.h"
#include "media/VideoFormat.h"

#include <memory>

namespace H245 {

// The video control's return value is carried in refused: 0 becomes kVideoTaken and every other
// value kVideoRefused. A nullData element leaves it at 0, so closing a channel counts as taken.
// The channel must have decoded its element successfully beforehand, since Decoded() is
// dereferenced at once.
int CH245Controller::processVideoFastStart(const CLogicalChannel& channel, bool proposal)
{
    const asn1per::Value& parameters = channel.Decoded()->At("forwardLogicalChannelParameters");
    const asn1per::Value& dataType = parameters.At("dataType");
    const std::string_view kind = dataType.Chosen();
    int refused = 0;
    if (proposal) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"H245: H245VideoControl::processFastStart() proposal");
        if (kind == "nullData") {
            m_video.processNullProposal(channel.ChannelNumber());
        } else if (kind == "videoData") {
            // The parser's result is owned here and freed on leaving the branch; it may be null,
            // which the next two conditions allow for.
            std::unique_ptr<Utils::CVideoFormat> format(CH323MediaHelper::parseH261Format(dataType.Alternative()));
            uint32_t rtcpAddress = 0;
            uint16_t rtcpPort = 0;
            if (format)
                channel.SetRTPPayloadInfo(*format);
            // The null test comes first, so the RTCP address is read only for a parsed format.
            // Either failure is answered with a nullData structure for the same session and
            // channel.
            if (!format || !channel.GetRTCPInfo(rtcpAddress, rtcpPort)) {
                Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL,
                                       L"ERROR: H245:  processFastStart - unable to read RTCP info");
                m_video.sendFastStartNullOLC(channel.SessionId(), channel.ChannelNumber(), false);
                refused = 1;
            } else {
                // The bit rate is clamped before the unsigned cast: -1 becomes 0 instead of
                // 4294967295.
                refused = m_video.processFastStartProposal(
                    *format, channel.SessionId(), channel.ChannelNumber(), rtcpAddress, rtcpPort,
                    static_cast<uint32_t>(
                        std::max<int64_t>(dataType.Alternative().Alternative().At("maxBitRate").number, 0)));
            }
        } else {
            Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL,
                                   L"ERROR: H245:  H245VideoControl::processFastStart - Unknown data type");
        }
    } else {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"H245: H245VideoControl::processFastStart() acceptance");
        if (kind == "nullData") {
            m_video.processNullAcceptance();
        } else if (kind == "videoData") {
            // GetRTPInfo and GetRTCPInfo zero their outputs when the element lacks the address,
            // and their results are not tested here, so an absent address reaches the video
            // control as address 0, port 0.
            uint32_t rtp = 0;
            uint32_t rtcp = 0;
            uint16_t rtpPort = 0;
            uint16_t rtcpPort = 0;
            channel.GetRTPInfo(rtp, rtpPort);
            channel.GetRTCPInfo(rtcp, rtcpPort);
            refused = m_video.processFastStartAcceptance(channel.SessionId(), rtp, rtpPort, rtcp, rtcpPort);
        }
    }
    if (refused == 0)
        return kVideoTaken;
    Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL, L"ERROR: H245: processFastStart: received OLC error video support\n");
    return kVideoRefused;
}

} // namespace H245
