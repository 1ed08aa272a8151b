#pragma once
// CStationInfo: the data model of the H.323 button station. What the station
// knows about itself (extension, phone type, modules, display language, the
// call server's release), its buttons with lamps, labels and the call each
// shows, and the feature access codes. The RAS layer fills it from the call
// server's phone-configuration answers (the Save operations) and resets it
// on a registration confirmation; the call controller reads and updates the
// per-button fields. It owns the station log "H323Station.txt", where it
// writes its download and station listings.
//
// Locks: the Save operations take the station's lock; the per-button
// fields are single values written whole and read without it.
#include "manager/h323/station/StationRecords.h"
#include "manager/h323/station/StationTypes.h"

#include "core/base/StringW.h"
#include "core/base/ZHSyncLock.h"
#include "core/log/FileLogger.h"

#include <cstdint>
#include <vector>

namespace Config {
class IConfigurationManager;
}

namespace H323Control {

struct FeatureAccessCodeSlot {
    Utils::CStringW accessCode;
    Utils::CStringW keyWord;
    int16_t featureId = 0; // the call server's feature id; 0 = empty slot
    int16_t buttonNumber = -1;
};

class CStationInfo {
public:
    static constexpr int kFeatureSlotCount = 27;
    static constexpr int kButtonTypeLimit = 360;
    static constexpr int kFeatureIdLimit = 446;
    static constexpr int kSetTypeLimit = 237;
    static constexpr int kDefaultSetType = 219;
    static constexpr int kDefaultPhoneType = 12308;
    static constexpr int kLogFileCount = 50;
    static constexpr const wchar_t* kLogFileName = L"H323Station.txt";

    // The process-wide station over the process-wide configuration, made and
    // reset on the first call and never deleted.
    static CStationInfo* GetInstance();

    // A station of its own (tests); reset at once.
    explicit CStationInfo(Config::IConfigurationManager& config);
    ~CStationInfo();
    CStationInfo(const CStationInfo&) = delete;
    CStationInfo& operator=(const CStationInfo&) = delete;

    // Empties the model, puts back the seven fixed buttons and, while the
    // core logs at notice level or finer, reopens the station log.
    void Reset();
    // The size limit of the station log for LogFileMaxSizeInMb.
    static int64_t LogSizeFor(int32_t logFileMaxSizeInMb);

    // False for a bad record or, for a new button, a full table (150).
    bool SaveButtonInfo(const SButtonInfo* record);
    bool saveFEATURE(const SFeatureInfo* record);
    bool SavePhoneType(const SStationTypeInfo* record);
    // The set type's desk-phone model, or "Set type <n>" for one without.
    static Utils::CStringW SetTypeName(int setType);
    // The default phone type (12308, set type 219 without modules) and its
    // name, for a station whose download named none.
    void SetDefaultPhoneType();
    bool SaveSwitchRelease(const Utils::CStringA& release);

    // Button accessors: an index outside 0 to 149 gives the neutral value.
    // An index below 150 that holds no button reads as a default button.
    CH323Button* GetButton(int index);
    int GetButtonCount() const { return static_cast<int>(m_buttons.size()); }
    int GetButtonType(int index) const;
    Utils::CStringW GetButtonAuxInfo(int index) const;
    Utils::CStringW GetButtonLabel(int index) const;
    Utils::CStringW GetCallName(int index) const;
    Utils::CStringW GetCallNumber(int index) const;
    int SetButtonLabel2(int index, const Utils::CStringW& text);
    int GetButtonCall(int index) const;
    // 0, or -1 for a bad index; a call of -1 also clears the related task.
    int SaveCallForBtn(int index, int call);
    bool HasCall(int index) const;
    bool IsCallAppearance(int index) const;
    bool IsBridgedAppearance(int index) const;
    bool IsFeatureButton(int index) const;
    // A free button like the one given (same class and aux info), else the
    // first free call appearance; -1 when there is none.
    int FindIdleCallAppearance(int index) const;
    void SetCallName(int index, const Utils::CStringW& name);
    void SetCallNumber(int index, const Utils::CStringW& number);
    void SetNameNumberAvail(int index, bool changed);
    bool IsCallInfoChanged(int index) const;
    void SetCallInfoFromEscT(int index, bool fromEscT);
    bool IsCallInfoFromEscT(int index) const;
    int GetLampState(int index, int lampType) const;
    // 1 when the state is already stored, 0 when stored, -1 for a bad index
    // or lamp type.
    int UpdateLampState(int index, int lampType, int state);
    void SetRelatedTaskID(int index, int taskId);
    int GetRelatedTaskID(int index) const;
    // The button index of a module's button number; -1 when none.
    int GetButtonIndex(int module, int number) const;

    Utils::CStringW GetFeatureAccessCode(int featureId) const;
    // An empty slot for a slot outside 0 to 26.
    const FeatureAccessCodeSlot& GetFeatureSlot(int slot) const;

    void SetPhoneDisplay(const Utils::CStringW& text) { m_phoneDisplay = text; }
    const Utils::CStringW& GetPhoneDisplay() const { return m_phoneDisplay; }
    int GetMessageWaitingLamp() const { return m_messageWaitingLamp; }
    void SetMessageWaitingLamp(int state) { m_messageWaitingLamp = state; }
    bool GetServiceLinkState() const { return m_serviceLinkUp; }
    void SetServiceLinkState(bool up) { m_serviceLinkUp = up; }

    int GetPhoneType() const { return m_phoneType; }
    const Utils::CStringW& GetPhoneName() const { return m_phoneName; }
    uint32_t GetPhoneModule() const { return m_phoneModule; }
    int GetDisplayMode() const { return m_displayMode; }
    uint32_t GetDisplayLanguage() const { return m_displayLanguage; }
    const Utils::CStringW& GetSwitchRelease() const { return m_switchRelease; }

    // The listings, written to the station log while it is open.
    void DumpDownloadInfo();
    void DumpStationInfo();
    bool IsLogOpen() const { return m_logOpen; }
    // Writes out what the station log still holds (tests).
    bool FlushLog();

    // Plain fields that the call controller reads and writes directly.
    Utils::CStringW extension;
    Utils::CStringW mediaExtension;
    Utils::CStringW displayBuffer1;
    Utils::CStringW displayBuffer2;
    int hookState = HOOK_ON;
    int activeLine = -1;

private:
    const CH323Button* Button(int index) const;
    void OpenLog();
    void WriteLogLine(const Utils::CStringW& line);
    void AppendFixedButtons();
    void ClearCrossReference();

    Config::IConfigurationManager& m_config;
    mutable com::qelto::sip::ZHSyncLock m_lock;

    int m_phoneType = 0;
    Utils::CStringW m_phoneName;
    uint32_t m_phoneModule = 0;
    int m_displayMode = 2;
    uint32_t m_displayLanguage = 0;
    Utils::CStringW m_switchRelease;
    Utils::CStringW m_phoneDisplay;
    std::vector<CH323Button> m_buttons;
    int32_t m_buttonNumIndex[kButtonModuleCount][kMaxButtons];
    FeatureAccessCodeSlot m_features[kFeatureSlotCount];
    bool m_serviceLinkUp = false;
    int m_messageWaitingLamp = 0;

    Utils::CFileLogger m_log;
    bool m_logOpen = false;
};

} // namespace H323Control
