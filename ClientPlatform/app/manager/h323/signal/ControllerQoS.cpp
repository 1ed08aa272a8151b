// CH323Controller: the QoS values the call server sends with the login
// acceptance, one parameter record at a time, into the configuration, the
// media manager's port ranges, the H.245 controller's records and the marks
// of the RAS and call-signalling sockets.
#include "manager/h323/signal/H323Controller.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/h323/H323Config.h"
#include "manager/h323/StationSettings.h"
#include "manager/h323/callsignal/H225Q931CallControl.h"
#include "manager/h323/h245/H245Controller.h"
#include "manager/h323/ras/RASControl.h"
#include "media/MediaManager.h"

#include <string>

namespace H323Control {
namespace {

constexpr int kQoSLog = Utils::LOG_CAT_H323EVENTS;
// The floor and ceiling replace a received port range that ReadQoSCommon turns down.
constexpr int kQoSPortFloor = 1025;
constexpr int kQoSPortCeiling = 65535;
// The kinds are bits, so one range can serve both: audio and video together give 3.
constexpr int kQoSAudioKind = 1;
constexpr int kQoSVideoKind = 2;

const char* QoSFlagText(bool flag)
{
    return flag ? "true" : "false";
}

std::string QoSDumpText(const H323::QoSInfo& qos)
{
    // The returned string owns a copy of the text, because the converted temporary is gone when
    // the function ends.
    return Utils::WideToUtf8(qos.Dump()).GetString();
}

// The values every type of record has: 802.1p priority, DSCP and port range.
struct SQoSCommon {
    // A value of -1 stands for a priority or DSCP that was not received or not usable.
    int priority = -1;
    int dscp = -1;
    bool portRange = false;
    int low = 0;
    int high = 0;

    // Priority and DSCP are written even when they are -1, while the ports are written only if a
    // range came. For the lasting m_controlQoS this means that a record without a DSCP clears the
    // earlier one, but a record without ports keeps the earlier range.
    void Into(H323::QoSInfo& qos) const
    {
        qos.priority = priority;
        qos.dscp = dscp;
        if (portRange) {
            qos.udpPortLow = static_cast<uint16_t>(low);
            qos.udpPortHigh = static_cast<uint16_t>(high);
        }
    }
};

// Reads the fields that do not depend on the record's type, each only if its flag is set. The
// priority is the three bits below the tag's top bit: a tag of 0xA000 has the top bit set,
// shifting by 12 gives 10, and masking with 7 gives priority 2. A tag of 0x2000 has the same three
// bits but leaves the priority at -1.
SQoSCommon ReadQoSCommon(const H323::SQoSParameter& record)
{
    SQoSCommon common;
    // The tag control information's priority counts only with its top bit.
    if ((record.flags & H323::SQoSParameter::kTag) && (record.tag & 0x8000))
        common.priority = (record.tag >> 12) & 7;
    if (record.flags & H323::SQoSParameter::kDscp) {
        // The DSCP must fit in one byte: 46 is taken, while 256 is logged and leaves the value at
        // -1.
        if (record.dscp < 256)
            common.dscp = record.dscp;
        else
            Utils::Log()->LogError(
                kQoSLog,
                "ERROR: H323: readDSCPTag : DSCP value is greater than 255 and cannot be used for the MS QoS.\n");
    }
    if (record.flags & H323::SQoSParameter::kPortRange) {
        common.portRange = true;
        common.low = record.portLow;
        common.high = record.portHigh;
        // A range must start at 1026 or higher and end at least 2 above its start. 2048 to 2050 is
        // kept; 2048 to 2049 fails, because 2048 is greater than 2047, and becomes 1025 to 65535.
        // A replaced range still counts as received and is applied.
        if (common.low < 1026 || common.low > common.high - 2) {
            common.low = kQoSPortFloor;
            common.high = kQoSPortCeiling;
        }
    }
    return common;
}

// The RTCP and RSVP sub-records of a media record.
void ReadQoSMediaExtras(const H323::SQoSParameter& record, H323::QoSInfo& qos, bool video)
{
    // The video argument changes only the logging; both kinds of media are read in the same way.
    if (record.flags & H323::SQoSParameter::kRtcp) {
        if (video)
            Utils::Log()->LogInfo(kQoSLog, "H323: QoS: Video RTCP paramters received\n");
        CH323Controller::ReceivedRTCPParameters(record.rtcp, qos);
    }
    if (record.flags & H323::SQoSParameter::kRsvp) {
        if (video)
            Utils::Log()->LogInfo(kQoSLog, "H323: QoS: Video RSVP paramters received\n");
        CH323Controller::ReceivedRSVPParameters(record.rsvp, qos);
    }
}

} // namespace

// The common fields are read first, then the record's type decides where they go: audio and video
// to the H.245 controller and the configuration, signalling to m_controlQoS and the sockets. A
// null pointer returns before anything is changed.
void CH323Controller::ReceivedQoSInfo(int count, const H323::SQoSParameter* parameters)
{
    Utils::Log()->LogInfo(kQoSLog, "H323: ReceivedQoSInfo(number of QoS Params= %d).\n", count);
    if (parameters == nullptr)
        return;
    Utils::Log()->LogError(kQoSLog, "\nfor(int i=%d; i < %d; i++).\n", 0, count);
    const H323::SQoSParameter& record = *parameters;
    const SQoSCommon common = ReadQoSCommon(record);
    H245::CH245Controller& h245 = H245::CH245Controller::GetInstance();
    H323::QoSInfo bestEffort;
    const int type = record.type;
    if (type == H323::SQoSParameter::kAudio) {
        Utils::Log()->LogInfo(kQoSLog, "H323: QoS: Audio QoS parameters present.\n");
        H323::QoSInfo audio(H323::QoSInfo::kAudio);
        common.Into(audio);
        // The ports are applied before the override is looked at, so the override holds back the
        // audio priority, DSCP, RSVP and RTCP values but not the port range.
        if (common.portRange)
            ApplyPortRange(common.low, common.high, kQoSAudioKind);
        ReadQoSMediaExtras(record, audio, false);
        audio.mediaType = H323::QoSInfo::kAudio;
        if (m_config.audioQoSOverride) {
            Utils::Log()->LogInfo(kQoSLog,
                                  "H323: QoS: Registry override to NOT use Audio QoS parameters is in effect.  To "
                                  "allow the use of Audio QoS parameters set the below registry value to 0.\n\t%s\n",
                                  "");
        } else {
            Utils::Log()->LogInfo(kQoSLog, "H323: QoS: Apply Audio QoS parameters.\n");
            h245.Audio().SetAudioQoSInfo(audio);
            m_config.StoreQoSValues(audio.vlanId, audio.priority, audio.dscp, H323::QoSInfo::kAudio);
        }
    } else if (type == H323::SQoSParameter::kVideo) {
        Utils::Log()->LogInfo(kQoSLog, "H323: QoS: Video QoS parameters present.\n");
        H323::QoSInfo video(H323::QoSInfo::kVideo);
        common.Into(video);
        // A range from a video record is applied to audio as well as video.
        if (common.portRange)
            ApplyPortRange(common.low, common.high, kQoSAudioKind | kQoSVideoKind);
        ReadQoSMediaExtras(record, video, true);
        Utils::Log()->LogInfo(kQoSLog, "%s\n", QoSDumpText(video).c_str());
        h245.SetVideoQoSInfo(video);
        m_config.StoreQoSValues(video.vlanId, video.priority, video.dscp, H323::QoSInfo::kVideo);
    } else if (type == H323::SQoSParameter::kBestEffort) {
        Utils::Log()->LogInfo(kQoSLog, "H323: QoS: BBE parameters present.\n");
        // Without a usable DSCP the best-effort record keeps its default.
        if (common.dscp >= 0) {
            Utils::Log()->LogInfo(kQoSLog, "H323: QoS: Audio BBE DSCP value: %d.\n", common.dscp);
            bestEffort.dscp = common.dscp;
        }
    } else if (type % 2 == 1) {
        // The named types were tested above, so this branch takes the remaining types that leave 1
        // when divided by 2. A negative odd type leaves -1 and is ignored as unrecognized.
        Utils::Log()->LogInfo(kQoSLog, "H323: QoS: Signaling channel parameters present.\n");
        Utils::Log()->LogInfo(kQoSLog, "H323: QoS: Signaling channel QoS is not supported yet.\n");
        // Unlike the audio and video values, which are built anew for each record, these go into a
        // member. It is filled even when the override below keeps the sockets from being marked.
        common.Into(m_controlQoS);
        if (common.portRange)
            Utils::Log()->LogInfo(kQoSLog, "H323: QoS: Signaling port range: min = %d, max = %d.\n", common.low,
                                  common.high);
        m_controlQoS.mediaType = H323::QoSInfo::kControl;
        Utils::Log()->LogInfo(kQoSLog, "%s\n", QoSDumpText(m_controlQoS).c_str());
        if (m_config.noControlChannelQoS) {
            Utils::Log()->LogInfo(kQoSLog,
                                  "H323: QoS: Registry override to NOT use Control Channel QoS parameters is in "
                                  "effect.  To allow the use of Control Channel QoS parameters set the below "
                                  "registry value to 0.\n\t%s\n",
                                  "");
        } else {
            Utils::Log()->LogInfo(kQoSLog, "H323: QoS: Apply Control Channel QoS parameters.\n");
            // The RAS client is looked up without being assumed to exist, and its socket is marked
            // only if there is one.
            if (H323::CRASControl* ras = H323::CRASControl::Existing())
                ras->applyQoSSettings(m_controlQoS);
            // A channel in the null call state is left unmarked. Only priority and DSCP are passed
            // on; the signalling port range is merely kept and logged.
            if (m_channel && m_channel->getCallState() != H323::CH225Q931CallControl::kU0Null)
                m_channel->applyQoSSettings({m_controlQoS.priority, m_controlQoS.dscp});
        }
    } else {
        Utils::Log()->LogError(kQoSLog, "H323: QoS: Unrecognized QoS information. Ignored.\n");
    }
    h245.SetBestEffortQoSInfo(bestEffort);
}

// Without the enabled flag the record's own default decides whether RSVP is on. When it is off,
// the other fields are ignored and the reservation type stays as it was.
void CH323Controller::ReceivedRSVPParameters(const H323::SRSVPParameters& rsvp, H323::QoSInfo& qos)
{
    Utils::Log()->LogInfo(kQoSLog, "H323: ReceivedRSVPParameters().\n");
    if (rsvp.flags & H323::SRSVPParameters::kEnabledFlag) {
        qos.rsvpEnabled = rsvp.enabled;
        Utils::Log()->LogInfo(kQoSLog, "H323: QoS: RSVP enabled: %s.\n", QoSFlagText(qos.rsvpEnabled));
    }
    if (!qos.rsvpEnabled)
        return;
    if (rsvp.flags & H323::SRSVPParameters::kProfile) {
        // Only the controlled-load profile gives type 0; any other value is treated as guaranteed
        // and gives type 1.
        const bool controlled = rsvp.profile == H323::SRSVPParameters::kControlledLoad;
        Utils::Log()->LogInfo(kQoSLog, "H323: QoS: New RSVP profile: %s.\n", controlled ? "controlled" : "guaranteed");
        qos.rsvpType = controlled ? 0 : 1;
    }
    // The platform reserves with its own refresh and retry rules.
    if (rsvp.flags & H323::SRSVPParameters::kRefreshInterval)
        Utils::Log()->LogWarning(
            kQoSLog,
            "WARNING: H323: QoS: RSVP refresh interval can not be changed on the Windows platform. Ignoring it.\n");
    if (rsvp.flags & H323::SRSVPParameters::kFailedRetry)
        Utils::Log()->LogWarning(kQoSLog, "WARNING: H323: QoS: RSVP failed retry option can not be changed on the "
                                          "Windows platform. Ignoring it.\n");
}

// Follows the same pattern as the RSVP reader: the enabled flag is optional, and monitor and
// period are read only when RTCP ends up enabled.
void CH323Controller::ReceivedRTCPParameters(const H323::SRTCPParameters& rtcp, H323::QoSInfo& qos)
{
    Utils::Log()->LogInfo(kQoSLog, "H323: ReceivedRTCPParameters().\n");
    if (rtcp.flags & H323::SRTCPParameters::kEnabledFlag) {
        qos.rtcpEnabled = rtcp.enabled;
        Utils::Log()->LogInfo(kQoSLog, "H323: QoS: RTCP enabled: %s.\n", QoSFlagText(qos.rtcpEnabled));
    }
    if (!qos.rtcpEnabled)
        return;
    if (rtcp.flags & H323::SRTCPParameters::kMonitor) {
        std::string address;
        // Each octet is converted to decimal digits, since adding the byte itself would append a
        // character. The dot is put in front of every octet but the first.
        for (uint8_t octet : rtcp.monitorAddress)
            address += (address.empty() ? "" : ".") + std::to_string(octet);
        // An all-zero address counts as no monitor: address and port both keep their earlier
        // values.
        if (address != "0.0.0.0") {
            Utils::Log()->LogInfo(kQoSLog, "H323: QoS: RTCP monitor address: %s:%d.\n", address.c_str(),
                                  int(rtcp.monitorPort));
            qos.rtcpMonitorAddress = Utils::NarrowToWide(address.c_str());
            qos.rtcpMonitorPort = rtcp.monitorPort;
        }
    }
    if (rtcp.flags & H323::SRTCPParameters::kPeriod) {
        Utils::Log()->LogInfo(kQoSLog, "H323: QoS: RTCP period: %d seconds.\n", int(rtcp.period));
        qos.rtcpPeriod = rtcp.period;
    }
}

// Stores the range in the H.323 configuration and then brings the media manager up to date for the
// kinds named by the bits in mediaKinds.
void CH323Controller::ApplyPortRange(int low, int high, int mediaKinds)
{
    m_config.SetRtpPortRange(low, high);
    Media::IMediaManager* media = H245::CH245Controller::GetInstance().Audio().MediaManager();
    // The configuration has already been changed at this point, so a missing media manager loses
    // only the immediate effect, not the stored range.
    if (m_mediaConfig == nullptr || media == nullptr) {
        Utils::Log()->LogError(kQoSLog, "ERROR: H323: ApplyPortRange: no media manager for the port range.\n");
        return;
    }
    uint16_t first = 0;
    uint16_t last = 0;
    // The ports handed over are those read back through m_mediaConfig, not low and high
    // themselves. If the lookup fails, the media manager keeps its present audio range. The video
    // step below works the same way and fills the two variables again.
    if ((mediaKinds & kQoSAudioKind) && H323::GetRtpPortRange(*m_mediaConfig, first, last))
        media->SetMediaPortRange(first, last, Media::MEDIA_FLAG_AUDIO);
    if ((mediaKinds & kQoSVideoKind) && H323::GetMediaPortRange(*m_mediaConfig, first, last))
        media->SetMediaPortRange(first, last, Media::MEDIA_FLAG_VIDEO);
}

} // namespace H323Control
