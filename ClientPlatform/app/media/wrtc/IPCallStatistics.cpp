// CIPCall: the call's statistics for the call-quality view.
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"
#include "media/wrtc/IPCall.h"
#include "media/wrtc/WRTCTrace.h"

namespace WEQMedia {

// Collects the figures from independent sources. A query that fails is logged and leaves its
// fields as the caller passed them in, while the rest are still filled. The caller should
// therefore pass a structure with defined starting values and cannot tell from a return value
// which part is missing.
void CIPCall::GetRTCPStatistics(CCallStatistics& statistics)
{
    static const char* const kMethod = "WEQMedia::CIPCall::GetRTCPStatistics";
    WRTCTrace(Utils::LOG_DEBUG, kMethod, "Enter");
    auto rtcp = GetInterface<qvoe::VoERTP_RTCP>(m_engine);
    auto report = GetInterface<qvoe::VoECallReport>(m_engine);

    qvoe::CallStatistics received;
    if (rtcp->GetRTCPStatistics(m_channelId, received) == 0) {
        statistics.fractionLost = received.fractionLost;
        statistics.cumulativeLost = received.cumulativeLost;
        statistics.extendedHighestSequence = received.extendedMax;
        statistics.jitterSamples = received.jitterSamples;
        statistics.roundTripMs = received.rttMs;
        statistics.bytesSent = received.bytesSent;
        statistics.packetsSent = received.packetsSent;
        statistics.bytesReceived = received.bytesReceived;
        statistics.packetsReceived = received.packetsReceived;
    } else {
        WRTCEngineFailure(Utils::LOG_ERROR, kMethod, *m_base, "GetRTCPStatistics failed with error ");
    }

    // The remote end comes from the negotiated session, not from the engine. Without an audio
    // connection both fields keep their old values.
    if (const Utils::CBaseMediaConnection* audio = m_session.GetAudioConnection()) {
        statistics.remoteHost = Utils::WideToUtf8(audio->remoteAddress.GetHost()).GetString();
        statistics.remotePort = audio->remoteAddress.GetPort();
    }
    // 0 selects the receive format and 1 the transmit format. A missing format gives an empty text
    // and an error in the trace.
    statistics.receiveCodec = GetCodecInfo(0).GetString();
    statistics.transmitCodec = GetCodecInfo(1).GetString();

    unsigned int averageJitter = 0, maximumJitter = 0, discarded = 0;
    if (rtcp->GetRTPStatistics(m_channelId, averageJitter, maximumJitter, discarded) == 0) {
        statistics.averageJitterMs = static_cast<int32_t>(averageJitter);
        statistics.maximumJitterMs = static_cast<int32_t>(maximumJitter);
        statistics.discardedPackets = static_cast<int32_t>(discarded);
    } else {
        WRTCEngineFailure(Utils::LOG_ERROR, kMethod, *m_base, "GetRTPStatistics failed with error ");
    }

    // This summary and the one below cover the time since StartMedia last reset the call report,
    // so an Update starts them afresh.
    qvoe::StatVal roundTrip;
    if (report->GetRoundTripTimeSummary(m_channelId, roundTrip) == 0) {
        statistics.roundTripMinimumMs = roundTrip.min;
        statistics.roundTripMaximumMs = roundTrip.max;
        statistics.roundTripAverageMs = roundTrip.average;
    } else {
        WRTCEngineFailure(Utils::LOG_ERROR, kMethod, *m_base, "GetRoundTripTimeSummary failed with error ");
    }

    // Counts of the samples that StartMedia switches on with SetPeriodicDeadOrAliveStatus. If
    // switching them on failed, the call still runs, so these figures are no proof that the peer
    // was checked.
    int dead = 0, alive = 0;
    if (report->GetDeadOrAliveSummary(m_channelId, dead, alive) == 0) {
        statistics.deadDetections = dead;
        statistics.aliveDetections = alive;
    } else {
        WRTCEngineFailure(Utils::LOG_ERROR, kMethod, *m_base, "GetDeadOrAliveSummary failed with error ");
    }
}

} // namespace WEQMedia
