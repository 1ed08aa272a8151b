#pragma once
// SipEvents::CCCInfoEvent: one contact-centre information document (event
// package "qelto-zq-cc-info") in memory: the server's notification (agent
// state, statistics displays, service observing), the server's answers to
// the client's requests, and the client's requests (ClientPublish.h). Tags
// match in any letter case; elements not named here are skipped.
#include "manager/presence/events/ClientPublish.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace SipEvents {

struct CAgentModeInfo {
    Utils::CStringW mode;
    Utils::CStringW reasonCode = L"-1";
    bool reasonCodePresent = false;
};

struct COverrideInfo {
    Utils::CStringW overrideAvail;
    bool overrideState = false;
    Utils::CStringW overrideTime;
    bool overrideTimePresent = false;
};

struct CSkill {
    int32_t id = -1;
    bool loggedIn = false;
};

struct CSkillList {
    std::vector<CSkill> skills;
};

struct CReasonInfo {
    Utils::CStringW codeMode;
    int32_t length = -1;
};

// The agent statistics display.
struct CKivmetrInfo {
    int32_t formatNumber = -1;
    Utils::CStringW objectValue;
    int32_t buttonNumber = -1;
    bool prompt = false;
    bool promptPresent = false;
    Utils::CStringW objectType;
    bool objectTypePresent = false;
    bool session = false;
    bool sessionPresent = false;
    int32_t displayTimeout = -1;
    bool displayTimeoutPresent = false;
    bool nextFormat = false;
    bool nextFormatPresent = false;
    bool threshold = false;
    bool thresholdPresent = false;
    Utils::CStringW display;
    bool displayPresent = false;
    Utils::CStringW errorResponseCode;
    bool errorResponseCodePresent = false;
};

struct CQStatsButtonInfo {
    int32_t objectSkill = -1;
    bool objectSkillPresent = false;
    int32_t buttonNumber = -1;
    Utils::CStringW skillName;
    bool skillNamePresent = false;
    int32_t queuedCalls = -1;
    bool queuedCallsPresent = false;
    bool thresholdQC = false;
    bool thresholdQCPresent = false;
    Utils::CStringW oldestQTime;
    bool oldestQTimePresent = false;
    bool thresholdQT = false;
    bool thresholdQTPresent = false;
};

struct CQStatsInfo {
    std::vector<CQStatsButtonInfo> buttons;
};

// Service observing.
struct CSOInfoNotify {
    Utils::CStringW nativeEntity;
    bool nativeEntityPresent = false;
    Utils::CStringW soType;
    bool soTypePresent = false;
    Utils::CStringW soEntity;
    bool soEntityPresent = false;
    int32_t location = -1;
    bool locationPresent = false;
    Utils::CStringW mode;
    bool modePresent = false;
    Utils::CStringW soButtonLamp;
    bool soButtonLampPresent = false;
    Utils::CStringW display;
    bool displayPresent = false;
    Utils::CStringW errorResponseCode;
    bool errorResponseCodePresent = false;
};

struct CSupervisorAssistInfo {
    Utils::CStringW skill;
    Utils::CStringW errorResponseCode;
    bool errorResponseCodePresent = false;
};

// The fields that the notified and the answered agent info share.
struct CAgentInfoCommon {
    Utils::CStringW agentEntity;
    CAgentModeInfo currentMode;
    CAgentModeInfo pendingMode;
    int32_t directAgentCallQueued = -1;
    bool interruptAuxThreshold = false;
    COverrideInfo logoutOverride;
};

struct CAgentInfoNotify : CAgentInfoCommon {
    CSkillList skills;
    Utils::CStringW nativeEntity;
    CReasonInfo logoutReason;
    CReasonInfo auxReason;
    bool mwiSameAsAgentLoginId = false;
    bool messageWaiting = false;
    bool autoAnswer = false;
    Utils::CStringW callrInfoClear;
};

struct CAgentInfoPublish : CAgentInfoCommon {
    Utils::CStringW errorResponseCode;
    bool errorResponseCodePresent = false;
    CSkillList skills;
    bool skillsPresent = false;
    CSupervisorAssistInfo supervisorAssist;
    bool supervisorAssistPresent = false;
};

struct CCCStatsInfoNotify {
    CKivmetrInfo kivmetr;
    CQStatsInfo qStats;
};

struct CCCStatsInfoPublish {
    CKivmetrInfo kivmetr;
    bool kivmetrPresent = false;
    CQStatsInfo qStats;
    bool qStatsPresent = false;
};

struct CServerNotify {
    CAgentInfoNotify agentInfo;
    CCCStatsInfoNotify statistics;
    CSOInfoNotify soInfo;
    bool soInfoPresent = false;
};

struct CServerPublish {
    CAgentInfoPublish agentInfo;
    bool agentInfoPresent = false;
    CCCStatsInfoPublish statistics;
    bool statisticsPresent = false;
    CSOInfoNotify soInfo;
    bool soInfoPresent = false;
};

class CCCInfoEvent {
public:
    virtual ~CCCInfoEvent() = default;

    // Fills a freshly constructed object. Always true: a text that does not
    // read as XML (logged), or holds no known element, leaves the defaults.
    bool parseXML(const Utils::CStringW& body);
    // A deep copy of every field, flag and list.
    std::unique_ptr<CCCInfoEvent> Clone() const;

    CServerNotify serverNotify;
    bool serverNotifyPresent = false;
    CServerPublish serverPublish;
    bool serverPublishPresent = false;
    CClientPublish clientPublish;
    bool clientPublishPresent = false;
    int32_t version = -1;
    Utils::CStringW state;
};

} // namespace SipEvents
