#pragma once
// CStationDownlink: what the call server's downlink messages mean for the
// station's calls. Lamps on call appearances make, connect, hold, ring and
// end calls; the message-waiting lamp, the ringer, hook queries, the
// service link and the call-log entries become the core's events and
// answers; the primary display and EscT name the caller on the call
// appearance their first letter names; button labels and feature lamps
// become feature-list updates (StationDisplay.cpp for the texts).
//
// Runs on the thread that delivers downlink messages, under the station's
// state lock (the controller takes it and drops messages while
// unregistered).
#include "manager/h323/station/DLTXMsgProcessor.h"
#include "manager/h323/station/StationInfo.h"

#include "core/base/StringW.h"

namespace Config {
class IConfigurationManager;
}

namespace H323Control {

class CCallController;
class CStationUplink;

class CStationDownlink : public IDLTXMsgReceiver {
public:
    static constexpr int kShouldBeLoggedOut = 104;
    static constexpr int kDefaultPhoneType = CStationInfo::kDefaultPhoneType;

    CStationDownlink(CStationInfo& station, CDLTXMsgProcessor& processor, CStationUplink& uplink,
                     Config::IConfigurationManager& config);
    void Attach(CCallController& controller) { m_controller = &controller; }

    void ProcessDLTXMsgReceived(CDLTXMessage& message) override;

    int ProcessLampUpdate(const CLampUpdate& lamp);
    void ProcessRingerUpdate(const CRingerUpdate& ringer);
    void ProcessLoadPrimaryDisplayBuffer(const CLoadPrimaryDisplayBuffer& display);
    int ProcessEscT(const CEscT& escT);
    void ProcessProgramButtonLabel(const CProgramButtonLabel& label);

    // The module and number of the button a call-appearance letter names on
    // the station's phone type; -1 when the letter names none.
    int MapLetterToPhone(wchar_t letter, int& module, int& number);

private:
    int ProcessMessageWaitingLamp(const CLampUpdate& lamp);
    int ProcessRedLampUpdate(const CLampUpdate& lamp, int index);
    int ProcessGreenLampUpdate(const CLampUpdate& lamp, int index);
    void ProcessFeatureButtonLampUpdate(const CLampUpdate& lamp, int index);
    void ProcessSwitchHookQuery();
    void ProcessLoadCallLogEntry(const CLoadCallLogEntry& entry);
    void ProcessServiceLink(bool up);
    // The button the first letter of the display names; -1 when none.
    int ButtonOfDisplayLetter(wchar_t letter);
    void ReportCallOfDisplay(int button, const Utils::CStringW& name);
    void BroadcastFeature(int index, const Utils::CStringW& state, const Utils::CStringW* label);

    CStationInfo& m_station;
    CDLTXMsgProcessor& m_processor;
    CStationUplink& m_uplink;
    Config::IConfigurationManager& m_config;
    CCallController* m_controller = nullptr;
    // The first row of the display as last received (EscT positions count
    // from its start), the caller name of the previous display text and a
    // label built from several label messages.
    Utils::CStringW m_displayBuffer;
    Utils::CStringW m_prevMsgNameField;
    Utils::CStringW m_szLabelBuild;
};

} // namespace H323Control
