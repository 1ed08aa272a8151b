// CAudioManager: the audio and network settings of the configuration,
// pushed into the adaptor in a fixed order, each with its fallback when it
// cannot be read.
#include "manager/media/AudioManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"

#include <charconv>
#include <cstdlib>

namespace Media {

namespace {

using Utils::Log;

// A failed read is logged under one of these three prefixes, so the log line does not name the
// helper that wrote it.
constexpr const wchar_t* kManagerPrefix = L"CAudioManager::ProcessAudioConfigurationUpdates():  ";
constexpr const wchar_t* kInterfacePrefix = L"CAudioInterface::ProcessConfigurationUpdatedEvent():  ";
constexpr const wchar_t* kNetworkPrefix = L"CAudioManager::ProcessConfigurationUpdatedEvent():  ";
constexpr int32_t kDtmfInBand = 1;

void LogUnreadable(const wchar_t* prefix, const wchar_t* what)
{
    // The text goes in as an argument and not as the format, so a percent sign in it would print
    // as it stands.
    Log()->LogError(Utils::LOG_CAT_MEDIA, L"%ls%ls", prefix, what);
}

// The parameter's value; false (logged with the text) when it cannot be read.
bool ReadInt(int32_t number, int32_t& value, const wchar_t* prefix, const wchar_t* failure)
{
    // GetParameter reports success as 0. Callers may use value only after a true result.
    if (Config::CConfigurationManager::GetInstance()->GetParameter(number, value, false) == 0)
        return true;
    LogUnreadable(prefix, failure);
    return false;
}

// The value, or the fallback when the parameter cannot be read.
int32_t IntOr(int32_t number, int32_t fallback, const wchar_t* prefix, const wchar_t* failure)
{
    int32_t value = 0;
    // Only a failed read brings the fallback; a value that was read is passed on without a range
    // check.
    return ReadInt(number, value, prefix, failure) ? value : fallback;
}

// A gain text ("0.35") as a number; the fallback text's value when it
// cannot be read or is no number.
double GainOr(int32_t number, const wchar_t* failure)
{
    constexpr double kDefaultGain = 1.00;
    Utils::CStringW text;
    if (Config::CConfigurationManager::GetInstance()->GetParameter(number, text, false) != 0) {
        LogUnreadable(kInterfacePrefix, failure);
        return kDefaultGain;
    }
    const Utils::CStringA narrow = Utils::WideToUtf8(text);
    const char* begin = narrow.GetString();
    const char* end = begin + narrow.GetLength();
    double value = 0;
    // from_chars does not depend on the locale, so "0.35" reads the same where the decimal sign is
    // a comma. It takes no leading blank or plus sign.
    const std::from_chars_result read = std::from_chars(begin, end, value);
    // The whole text has to be the number. "0.35dB" stops after 0.35 with ptr short of end, and an
    // empty text gives an error code; both end in the default gain of 1.00.
    if (read.ec != std::errc() || read.ptr != end) {
        Log()->LogError(Utils::LOG_CAT_MEDIA, L"%lsgain '%ls' is not a number\n", kInterfacePrefix, text.GetString());
        return kDefaultGain;
    }
    return value;
}

} // namespace

// Reads the settings one after another and hands each group to the adaptor as soon as it is
// complete. A setting that cannot be read never stops the rest; only a missing adaptor ends the
// method early, before anything is read.
void CAudioManager::ProcessAudioConfigurationUpdates()
{
    auto lock = Locked();
    Log()->LogDebug(Utils::LOG_CAT_MEDIA, L"CAudioManager::ProcessAudioConfigurationUpdates()\n");
    if (!m_pAdaptor) {
        Log()->LogError(Utils::LOG_CAT_MEDIA,
                        L"CAudioManager::ProcessAudioConfigurationUpdates():  m_pAdaptor NULL!\n");
        return;
    }
    Config::CConfigurationManager& configuration = Configuration();
    int32_t value = 0;
    // The agent tone and the three device AGC switches have no fallback: when one cannot be read,
    // its setter is not called and the adaptor keeps what it had. value is shared by these reads,
    // so it must be used only inside its own condition.
    if (ReadInt(Config::Param::AgentTone, value, kManagerPrefix, L"Unable to get AgentTone!\n"))
        m_pAdaptor->SetAgentTone(value);
    if (ReadInt(Config::Param::AgcForHandset, value, kManagerPrefix, L"Unable to get AGC_FOR_HANDSET!\n"))
        m_pAdaptor->SetDeviceAgc(L"handset", value != 0);
    if (ReadInt(Config::Param::AgcForHeadset, value, kManagerPrefix, L"Unable to get AGC_FOR_HEADSET!\n"))
        m_pAdaptor->SetDeviceAgc(L"headset", value != 0);
    if (ReadInt(Config::Param::AgcForSpeaker, value, kManagerPrefix, L"Unable to get AGC_FOR_SPEAKER!\n"))
        m_pAdaptor->SetDeviceAgc(L"speaker", value != 0);

    const int32_t environment =
        IntOr(Config::Param::AudioEnvironmentSelectionIndex, 0, kInterfacePrefix, L"Unable to get Audio Env Index!\n");
    const int32_t handsetSidetone = IntOr(Config::Param::SidetoneSettingsHandset, 0, kInterfacePrefix,
                                          L"Unable to get Audio Sidetone Handset Index!\n");
    const int32_t headsetSidetone = IntOr(Config::Param::SidetoneSettingsHeadset, 0, kInterfacePrefix,
                                          L"Unable to get Audio Sidetone Headset Index!\n");
    // The adaptor takes the environment and both sidetone indexes in one call, so an unreadable
    // one goes in as 0 beside the others.
    m_pAdaptor->SetAudioEnvironment(environment, handsetSidetone, headsetSidetone);
    m_pAdaptor->SetCountry(configuration.GetStringValue(Config::Param::Country, L"USA"));
    m_pAdaptor->SetRedirectTone(configuration.GetIntValue(Config::Param::RedirectTone, -1));

    const double transmit = GainOr(Config::Param::TransmitGain, L"Unable to get Audio Transmit gain!\n");
    const double receive = GainOr(Config::Param::ReceiveGain, L"Unable to get Audio Receive gain!\n");
    // Each gain falls back by itself: with an unreadable transmit gain and a receive gain of
    // "0.35", the adaptor gets 1.00 and 0.35.
    m_pAdaptor->SetGains(transmit, receive);

    const int32_t type =
        IntOr(Config::Param::JitterBufferType, 2, kInterfacePrefix, L"Unable to get Jitter buffer type!\n");
    const int32_t delay = IntOr(Config::Param::JitterBufferPlayoutDelay, 50, kInterfacePrefix,
                                L"Unable to get Jitter buffer Delay type!\n");
    const int32_t lowWaterMark =
        IntOr(Config::Param::JitterBufferLowWaterMark, 1, kInterfacePrefix, L"Unable to get Jitter buffer LWM type!\n");
    // Types other than 0 and 1 become 2, so a configured 5 acts like the fallback. The delay and
    // the low water mark go through as read.
    m_pAdaptor->SetJitterBuffer(type == 0 || type == 1 ? type : 2, delay, lowWaterMark);
    m_pAdaptor->SetComfortNoise(
        IntOr(Config::Param::EnableComfortNoise, 0, kInterfacePrefix, L"Unable to get Comfort Noise type!\n") != 0);
    m_pAdaptor->SetAecMode(IntOr(Config::Param::AECMode, 0, kInterfacePrefix, L"Unable to get AEC Mode type!\n"));
    m_pAdaptor->SetAgcMode(IntOr(Config::Param::AGCMode, 0, kInterfacePrefix, L"Unable to get AGC Mode type!\n"));
    const int32_t level =
        IntOr(Config::Param::AgcComfortLevel, 22300, kInterfacePrefix, L"Unable to get AGC Comfort Level!\n");
    const int32_t recovery =
        IntOr(Config::Param::AgcRecoverySpeed, 7, kInterfacePrefix, L"Unable to get AGC Recovery Speed!\n");
    const int32_t attack =
        IntOr(Config::Param::AgcAttackSpeed, 4, kInterfacePrefix, L"Unable to get AGC Attack Speed!\n");
    m_pAdaptor->SetAgcParameters(level, recovery, attack);

    uint16_t low = 0;
    uint16_t count = 0;
    if (!configuration.GetAudioRtpPortRange(low, count)) {
        LogUnreadable(kManagerPrefix, L"Audio Ports invalid!\n");
        // The failed call may have left something in low or count, so both are cleared. The
        // adaptor is still called, because the own port, symmetric RTP and the DTMF level travel
        // in the same call.
        low = 0;
        count = 0;
    }
    // The sign of the DTMF level is dropped, so -12 and 12 both reach the adaptor as 12.
    m_pAdaptor->SetNetworkParameters(static_cast<uint16_t>(configuration.GetIntValue(Config::Param::OwnAudioPort, 0)),
                                     low, count, configuration.GetBoolValue(Config::Param::SymmetricRTP, true),
                                     std::abs(configuration.GetIntValue(Config::Param::IngressDtmfVolLevel, -12)));

    // In-band DTMF (1) turns telephone events off; the default sends digits
    // out of band.
    const bool inBand = configuration.GetIntValue(Config::Param::SendDtmfType, 2) == kDtmfInBand;
    // The log knows two cases only: a configured 3 is treated as out of band and logged as 2.
    Log()->LogDebug(Utils::LOG_CAT_MEDIA,
                    inBand ? L"CAudioManager::ProcessConfigurationUpdatedEvent(): SEND_DTMF_TYPE=1"
                           : L"CAudioManager::ProcessConfigurationUpdatedEvent(): SEND_DTMF_TYPE=2 (default)");
    m_pAdaptor->SetTelephoneEventSupport(!inBand);
}

// Reads the VLAN id and the audio priorities, each 0 when unreadable, and sets them together. The
// reads come before the adaptor check, so unreadable values are logged even when there is no
// adaptor to receive them.
void CAudioManager::ProcessNetworkConfigurationUpdates()
{
    auto lock = Locked();
    Log()->LogDebug(Utils::LOG_CAT_MEDIA, L"CAudioManager::ProcessNetworkConfigurationUpdates()\n");
    const int32_t vlanId = IntOr(Config::Param::VlanId, 0, kNetworkPrefix, L"Unable to get VLANID!\n");
    const int32_t priority =
        IntOr(Config::Param::Layer2PriorityForAudio, 0, kNetworkPrefix, L"Unable to get L2QAUD!\n");
    const int32_t dscp = IntOr(Config::Param::DscpForAudio, 0, kNetworkPrefix, L"Unable to get DSCPAUD!\n");
    if (m_pAdaptor)
        m_pAdaptor->SetQoS(vlanId, priority, dscp);
}

} // namespace Media
