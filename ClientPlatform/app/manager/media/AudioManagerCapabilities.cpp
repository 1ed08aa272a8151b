// CAudioManager: the station's codec offer, and the intersection of the
// far end's codecs with it.
#include "manager/media/AudioManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "media/MediaSession.h"

#include <array>
#include <memory>

namespace Media {

namespace {

using Utils::Log;

constexpr int32_t kCodecG711Alaw = 2;
constexpr int32_t kCodecG711Ulaw = 4;
constexpr int32_t kCodecG722 = 6;
constexpr int32_t kCodecG729A = 12;
constexpr int32_t kCodecG729B = 13;
constexpr int32_t kCodecG726 = 22;
constexpr int32_t kFirstDynamicPayload = 96;
constexpr int32_t kLastDynamicPayload = 127;

// The codecs whose first format the settings leave out of the offer.
class CLeftOut {
public:
    void Add(int32_t codecId)
    {
        if (m_count < m_codecs.size())
            m_codecs[m_count++] = codecId;
    }
    // True for the first format of a left-out codec, which is then taken off
    // the list: a second format of the codec stays in the offer.
    bool Takes(int32_t codecId)
    {
        for (size_t i = 0; i < m_count; ++i) {
            if (m_codecs[i] == codecId) {
                m_codecs[i] = m_codecs[--m_count];
                return true;
            }
        }
        return false;
    }

private:
    std::array<int32_t, 8> m_codecs{};
    size_t m_count = 0;
};

// Gives the first format of the codec the payload type.
void Renumber(Utils::CMediaCapabilities& set, int32_t codecId, int32_t payloadType, const wchar_t* logText)
{
    const int index = set.FindFormat(codecId, -1);
    if (index < 0)
        return;
    Log()->LogDebug(Utils::LOG_CAT_MEDIA, logText, payloadType);
    set.GetFormatAt(index)->payloadType = payloadType;
}

} // namespace

Utils::CMediaCapabilities CAudioManager::GetSupportedMediaCapabilities(const Utils::CPayloadTypeCodecMapping& pairs)
{
    auto lock = Locked();
    Log()->LogDebug(Utils::LOG_CAT_MEDIA, L"CAudioManager::GetSupportedMediaCapabilities()\n");
    Utils::CMediaCapabilities set;
    if (!m_pAdaptor)
        return set;
    Config::CConfigurationManager& configuration = Configuration();

    // A codec switched off leaves out its first format, and AMR-WB and iLBC
    // also do so when their payload type is 0; G.726 is renumbered whenever
    // enabled, even to payload type 0.
    CLeftOut leftOut;
    if (!configuration.GetBoolValue(Config::Param::EnableG722, true))
        leftOut.Add(kCodecG722);
    if (!configuration.GetBoolValue(Config::Param::EnableG711Alaw, true))
        leftOut.Add(kCodecG711Alaw);
    if (!configuration.GetBoolValue(Config::Param::EnableG711mulaw, true))
        leftOut.Add(kCodecG711Ulaw);
    if (configuration.GetIntValue(Config::Param::EnableG729, 2) == 0) {
        leftOut.Add(kCodecG729A);
        leftOut.Add(kCodecG729B);
    }
    const bool g726 = configuration.GetBoolValue(Config::Param::EnableG726, true);
    if (!g726)
        leftOut.Add(kCodecG726);
    const int32_t amrPayload = configuration.GetBoolValue(Config::Param::EnableG722dot2, false)
                                   ? configuration.GetIntValue(Config::Param::G722dot2PayloadType, 115)
                                   : 0;
    if (amrPayload == 0)
        leftOut.Add(Utils::ENGINE_CODEC_AMR_WB);
    const int32_t ilbcPayload = configuration.GetBoolValue(Config::Param::EnableILBC, false)
                                    ? configuration.GetIntValue(Config::Param::ILBCPayloadType, 97)
                                    : 0;
    if (ilbcPayload == 0)
        leftOut.Add(Utils::ENGINE_CODEC_ILBC);

    // Only the adaptor's formats are taken: its SRTP configurations belong to
    // one call (see AddSRTPCapabilities), its flags are off in an offer, and
    // the mapping is made again below.
    const Utils::CMediaCapabilities& supported = m_pAdaptor->GetSupportedMediaCapabilities();
    for (unsigned i = 0; i < supported.GetFormatCount(); ++i) {
        const Utils::CMediaFormat* format = supported.GetFormatAt(static_cast<int>(i));
        if (format && !leftOut.Takes(format->codecId))
            set.AddFormat(format);
    }

    if (m_pAdaptor->IsTelephoneEventSupported()) {
        const int32_t dtmfPayload = configuration.GetIntValue(Config::Param::DTMFPayloadType, 120) & 0xFF;
        const int index = set.FindFormat(Utils::ENGINE_CODEC_DTMF, -1);
        if (index < 0) {
            Log()->LogDebug(Utils::LOG_CAT_MEDIA,
                            L"GetSupportedMediaCapabilities: Adding DTMF payload capability. Payload type: %d\n",
                            dtmfPayload);
            const Utils::CAudioFormat dtmf(dtmfPayload, Utils::ENGINE_CODEC_DTMF, 8000, 1, 160, 1);
            set.AddFormat(&dtmf);
        } else {
            Utils::CMediaFormat* format = set.GetFormatAt(index);
            if (format->payloadType >= kFirstDynamicPayload && format->payloadType <= kLastDynamicPayload) {
                Log()->LogDebug(
                    Utils::LOG_CAT_MEDIA,
                    L"GetSupportedMediaCapabilities: DTMF capability already exists. Payload type alerady set "
                    L"to: %d\n",
                    format->payloadType);
            } else {
                Log()->LogDebug(
                    Utils::LOG_CAT_MEDIA,
                    L"GetSupportedMediaCapabilities: DTMF capability already exists. But payload is invalid. "
                    L"Setting DTMF payload Type: %d\n",
                    dtmfPayload);
                format->payloadType = dtmfPayload;
            }
        }
    }

    if (g726) {
        const int index = set.FindFormat(kCodecG726, -1);
        if (index >= 0) {
            const int32_t payload = configuration.GetIntValue(Config::Param::G726PayloadType, 110);
            Log()->LogDebug(Utils::LOG_CAT_MEDIA,
                            L"CAudioManager::GetMediaCapabilities: Setting G726 Config Payload Type: %d\n", payload);
            set.GetFormatAt(index)->payloadType = payload;
        }
    }
    if (amrPayload != 0)
        Renumber(set, Utils::ENGINE_CODEC_AMR_WB, amrPayload,
                 L"CAudioManager::GetMediaCapabilities: Setting AMRWB Config Payload Type: %d\n");
    if (ilbcPayload != 0)
        Renumber(set, Utils::ENGINE_CODEC_ILBC, ilbcPayload,
                 L"CAudioManager::GetMediaCapabilities: Setting iLBC Config Payload Type: %d\n");

    // The mapping names the formats as they now stand, then takes the
    // payload types already agreed for the call.
    set.GetPayloadMapping().RemoveAll();
    set.RefreshPayloadMapping();
    pairs.ApplyMapping(set);
    return set;
}

void CAudioManager::GetDefaultMediaCapabilities(Utils::CMediaCapabilities& set)
{
    set = GetSupportedMediaCapabilities(Utils::CPayloadTypeCodecMapping());
}

int CAudioManager::GetMediaCapabilities(Utils::CMediaSession* session, int32_t /*value*/)
{
    auto lock = Locked();
    Log()->LogDebug(Utils::LOG_CAT_MEDIA, L"CAudioManager::GetMediaCapabilities()\n");
    Utils::CBaseMediaConnection* audio = session ? session->GetAudioConnection() : nullptr;
    if (!m_pAdaptor || !audio)
        return 1;
    Utils::CMediaCapabilities& receive = audio->rxCapabilities;
    const bool srtpWanted = receive.IsSRTPEnabled();
    const Utils::CPayloadTypeCodecMapping pairs = receive.GetPayloadMapping();
    receive = GetSupportedMediaCapabilities(pairs);
    if (srtpWanted && AddSRTPCapabilities(receive, session->callSessionId) == 1)
        return 1;
    // RTP/AVP is the actual configuration, RTP/SAVP a potential one.
    if (receive.IsCapabilityNegotiation())
        audio->protocol = Utils::MEDIA_PROTOCOL_RTP;
    return 0;
}

int CAudioManager::ProcessMediaCapabilities(Utils::CMediaSession* session, bool negotiateSRTP, int32_t /*value*/)
{
    auto lock = Locked();
    Log()->LogDebug(Utils::LOG_CAT_MEDIA, L"CAudioManager::ProcessMediaCapabilities()\n");
    const bool capNeg = ReadSdpCapNeg();
    if (!m_pAdaptor)
        return 0;
    Utils::CBaseMediaConnection* audio = session ? session->GetAudioConnection() : nullptr;
    if (!audio)
        return 1;
    Utils::CMediaCapabilities& transmit = audio->txCapabilities;
    Utils::CMediaCapabilities& receive = audio->rxCapabilities;

    // A far end offering only G.729 annex B also speaks annex A.
    const int annexB = transmit.FindFormat(kCodecG729B, -1);
    if (annexB >= 0 && transmit.FindFormat(kCodecG729A, -1) < 0) {
        std::unique_ptr<Utils::CMediaFormat> copy(transmit.GetFormatAt(annexB)->Clone());
        copy->codecId = kCodecG729A;
        copy->UpdateCodecName();
        transmit.AddFormat(copy.get());
    }

    Utils::CMediaCapabilities newTransmit;
    newTransmit.SetSRTPEnabled(transmit.IsSRTPEnabled());
    newTransmit.SetCapabilityNegotiation(capNeg && Configuration().IsUnencryptedMediaAllowed() &&
                                         transmit.IsCapabilityNegotiation());
    for (unsigned i = 0; i < transmit.GetCapabilityCfgCount(); ++i)
        newTransmit.AddCapabilityCfg(*transmit.GetCapabilityCfgAt(static_cast<int>(i)));
    // The receive set keeps this station's own SRTP configurations for the
    // call: the answer's keys are matched against them.
    Utils::CMediaCapabilities newReceive;
    for (unsigned i = 0; i < receive.GetCapabilityCfgCount(); ++i)
        newReceive.AddCapabilityCfg(*receive.GetCapabilityCfgAt(static_cast<int>(i)));
    const bool held = audio->state.IsSendOnly() || audio->state.IsInactive();
    bool voiceMatched = false;
    for (unsigned i = 0; i < transmit.GetFormatCount(); ++i) {
        const Utils::CMediaFormat* offered = transmit.GetFormatAt(static_cast<int>(i));
        const int match = receive.FindFormat(offered->codecId, -1);
        if (match < 0)
            continue;
        const Utils::CMediaFormat* own = receive.GetFormatAt(match);
        if (own->codecId == Utils::ENGINE_CODEC_DTMF) {
            newReceive.AddFormat(own);
        } else if (!voiceMatched || held) {
            newReceive.AddFormat(own);
            voiceMatched = true;
        }
        newTransmit.AddFormat(offered);
    }
    transmit = newTransmit;
    receive = newReceive;

    if (negotiateSRTP) {
        const int result = ProcessSRTPCapabilities(transmit, receive, session->callSessionId);
        if (result == 1)
            return 1;
        if (result != 9 && transmit.GetCapabilityCfgCount() > 0) {
            audio->protocol = transmit.GetCapabilityCfgAt(0)->protocol;
            return result;
        }
    }
    if (audio->protocol == Utils::MEDIA_PROTOCOL_SRTP) {
        Log()->LogError(
            Utils::LOG_CAT_MEDIA,
            L"CAudioManager::ProcessMediaCapabilities(): Received RTP/SAVP but phone is not SRTP capabable \n");
        return 1;
    }
    for (Utils::CMediaCapabilities* set : {&transmit, &receive}) {
        set->SetSRTPEnabled(false);
        set->SetCapabilityNegotiation(false);
        set->RemoveAllCapabilityCfgs();
    }
    return 0;
}

} // namespace Media
