#pragma once
// Records of the contact-centre agent: states, reason codes, skills,
// logout override and the statistics shown on buttons.
#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "core/data/Enumerations.h"
#include "core/data/FieldSerializable.h"
#include "core/data/Optional.h"
#include "core/data/RecordEnumerations.h"

#include <cstdint>

// One answer of the agent statistics display.
class CAgentKivmetrInfo : public Data::CFieldSerializable<CAgentKivmetrInfo> {
public:
    CAgentKivmetrInfo() : CFieldSerializable(L"AgentKivmetrInfo") {}
    QELTO_RECORD_COPY_MEMBERS(CAgentKivmetrInfo)

    bool ValidateRequiredElements(XML::CMarkup& markup, Utils::CSerializationError& error) override;

    int32_t formatNumber = -1;
    Utils::CStringW objectValue;
    int32_t buttonNumber = -1;  // the button location the answer belongs to
    Utils::COptional<bool> prompt;
    Utils::COptional<Utils::CStringW> objectType;
    Utils::COptional<bool> session;
    Utils::COptional<int32_t> displayTimeout{-1};
    Utils::COptional<bool> nextFormat;
    Utils::COptional<bool> threshold;
    Utils::COptional<Utils::CStringW> display;  // the line to show
    Utils::COptional<etAGENT_ERROR_CODES> errorResponseCode{-1};
    Utils::CStringW state;  // the lamp

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"formatNumber", formatNumber);
        f.Field(L"objectValue", objectValue);
        f.Field(L"buttonNumber", buttonNumber);
        f.Field(L"prompt", prompt);
        f.Field(L"objectType", objectType);
        f.Field(L"session", session);
        f.Field(L"displayTimeout", displayTimeout);
        f.Field(L"nextFormat", nextFormat);
        f.Field(L"threshold", threshold);
        f.Field(L"display", display);
        f.Enum(L"errorResponseCode", errorResponseCode, Data::Enums::FeatureError);
        f.Field(L"state", state);
    }
};

// One queue statistics button.
class CAgentQStatsButtonInfo : public Data::CFieldSerializable<CAgentQStatsButtonInfo> {
public:
    CAgentQStatsButtonInfo() : CFieldSerializable(L"AgentQStatsButtonInfo") {}
    QELTO_RECORD_COPY_MEMBERS(CAgentQStatsButtonInfo)
    bool ValidateRequiredElements(XML::CMarkup& markup, Utils::CSerializationError& error) override;

    int32_t objectSkill = -1;
    int32_t buttonNumber = -1;
    Utils::CStringW skillName;
    int32_t queuedCalls = -1;
    bool thresholdQC = false;    // queued-calls threshold exceeded
    Utils::CStringW oldestQTime;  // "m:ss"
    bool thresholdQT = false;    // oldest-time threshold exceeded

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"objectSkill", objectSkill);
        f.Field(L"buttonNumber", buttonNumber);
        f.Field(L"skillName", skillName);
        f.Field(L"queuedCalls", queuedCalls);
        f.Field(L"thresholdQC", thresholdQC);
        f.Field(L"oldestQTime", oldestQTime);
        f.Field(L"thresholdQT", thresholdQT);
    }
};

// One queue-statistics report: the buttons in order, each an owned copy
// (copies and assignments copy every button).
class CAgentQStatsInfo : public Data::CFieldSerializable<CAgentQStatsInfo> {
public:
    CAgentQStatsInfo() : CFieldSerializable(L"AgentQStatsInfo") {}
    QELTO_RECORD_COPY_MEMBERS(CAgentQStatsInfo)
    // Also checks each "buttonInfo" element against its button.
    bool ValidateRequiredElements(XML::CMarkup& markup, Utils::CSerializationError& error) override;

    Utils::CArray<CAgentQStatsButtonInfo> buttonInfo;
    bool dummy = false;

    template <class F>
    void Fields(F& f)
    {
        f.Repeated(L"buttonInfo", buttonInfo);
        f.Field(L"dummy", dummy);
    }
};

// The logout override of an agent.
class CAgentOverrideInfo : public Data::CFieldSerializable<CAgentOverrideInfo> {
public:
    CAgentOverrideInfo() : CFieldSerializable(L"AgentOverrideInfo") {}
    QELTO_RECORD_COPY_MEMBERS(CAgentOverrideInfo)

    int32_t overrideAvail = -1;  // OverrideAvailability
    bool overrideState = false;
    Utils::COptional<Utils::CStringW> overrideTime;
    bool timedLogout = false;

    template <class F>
    void Fields(F& f)
    {
        f.Enum(L"overrideAvail", overrideAvail, Data::Enums::OverrideAvailability);
        f.Field(L"overrideState", overrideState);
        f.Field(L"overrideTime", overrideTime);
        f.Field(L"timedLogout", timedLogout);
    }
};

// An agent state with its reason code; the current and the pending state
// differ only in their state words.
template <class Derived>
class CAgentStateInfo : public Data::CFieldSerializable<Derived> {
public:
    using Data::CFieldSerializable<Derived>::CFieldSerializable;

    int32_t agentState = -1;
    Utils::CStringW reasonCode{L"-1"};

    template <class F>
    void Fields(F& f)
    {
        f.Enum(L"agentState", agentState, Derived::kStates);
        f.Field(L"reasonCode", reasonCode);
    }
};

class CCurrentStateInfo : public CAgentStateInfo<CCurrentStateInfo> {
public:
    static constexpr const Data::CEnumTable& kStates = Data::Enums::CurrentAgentState;
    CCurrentStateInfo() : CAgentStateInfo(L"CurrentStateInfo") {}
    QELTO_RECORD_COPY_MEMBERS(CCurrentStateInfo)
};

class CPendingStateInfo : public CAgentStateInfo<CPendingStateInfo> {
public:
    static constexpr const Data::CEnumTable& kStates = Data::Enums::PendingAgentState;
    CPendingStateInfo() : CAgentStateInfo(L"PendingStateInfo") {}
    QELTO_RECORD_COPY_MEMBERS(CPendingStateInfo)
};

// Whether the call server asks for an aux reason code, and its length.
class CReasonInfo : public Data::CFieldSerializable<CReasonInfo> {
public:
    CReasonInfo() : CFieldSerializable(L"ReasonInfo") {}
    QELTO_RECORD_COPY_MEMBERS(CReasonInfo)

    int32_t code = -1;  // ReasonCodeMode
    int32_t length = -1;

    template <class F>
    void Fields(F& f)
    {
        f.Enum(L"code", code, Data::Enums::ReasonCodeMode);
        f.Field(L"length", length);
    }
};

// An agent skill and whether the agent is logged in to it.
class CSkill : public Data::CFieldSerializable<CSkill> {
public:
    CSkill() : CFieldSerializable(L"Skill") {}
    QELTO_RECORD_COPY_MEMBERS(CSkill)

    int32_t id = -1;
    bool loggedIn = false;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"id", id);
        f.Field(L"loggedIn", loggedIn);
    }
};

// The records above; their field code, copies and destructors are compiled once, in AgentRecords.cpp.
#define QELTO_AGENT_RECORDS(X) \
    X(CAgentKivmetrInfo) \
    X(CAgentQStatsButtonInfo) \
    X(CAgentQStatsInfo) \
    X(CAgentOverrideInfo) \
    X(CCurrentStateInfo) \
    X(CPendingStateInfo) \
    X(CReasonInfo) \
    X(CSkill)
QELTO_AGENT_RECORDS(QELTO_EXTERN_RECORD_CODE)
