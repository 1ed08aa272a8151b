#pragma once
// SipEvents::CClientPublish: the client part of a contact-centre information
// document, the agent's requests to the call server. Each request has a
// present flag; only present requests are written. Read back from a received
// document or a feature's publish template with names in any letter case.
#include "core/base/StringW.h"

#include <cstdint>

namespace XML {
class CMarkup;
}

namespace SipEvents {

struct CRequestedAuxInfo {
    Utils::CStringW reasonCode = L"-1";
    bool reasonCodePresent = false;
};

struct CRequestedStrokeCountInfo {
    Utils::CStringW code;
};

struct CRequestedCWCInfo {
    Utils::CStringW code;
};

struct CRequestedOverrideInfo {
    bool overrideState = false;
};

struct CRequestedKivmetr {
    int32_t formatNumber = -1;
    Utils::CStringW objectValue;
    int32_t buttonNumber = -1;
    bool nextFormat = false;
    bool nextFormatPresent = false;
    bool exitFunction = false;
    bool exitFunctionPresent = false;
};

struct CRequestedQStats {
    int32_t objectSkill = -1;
    bool objectSkillPresent = false;
    int32_t buttonNumber = -1;
    bool exitFunction = false;
    bool exitFunctionPresent = false;
};

struct CRequestedSupAssist {
    int32_t skill = -1;
    bool skillPresent = false;
    Utils::CStringW dialogID;
    bool dialogIDPresent = false;
};

struct CRequestedSO {
    Utils::CStringW soType;
    Utils::CStringW soEntity;
    int32_t location = -1;
    Utils::CStringW mode;
};

class CClientPublish {
public:
    virtual ~CClientPublish() = default;

    // Reads the children of the current element (a "clientpublish" element).
    void ReadClientPublish(XML::CMarkup& xml);
    // Appends the present requests as children of the current element (the
    // "clientPublish" element), in the table's order.
    void WriteClientPublish(XML::CMarkup& xml) const;

    Utils::CStringW agentEntity;
    bool agentEntityPresent = false;
    Utils::CStringW nativeEntity;
    bool nativeEntityPresent = false;
    Utils::CStringW requestedAutoIn;
    bool requestedAutoInPresent = false;
    Utils::CStringW requestedManIn;
    bool requestedManInPresent = false;
    Utils::CStringW requestedAfterCall;
    bool requestedAfterCallPresent = false;
    CRequestedAuxInfo requestedAux;
    bool requestedAuxPresent = false;
    CRequestedStrokeCountInfo requestedStrokeCount;
    bool requestedStrokeCountPresent = false;
    CRequestedCWCInfo requestedCWC;
    bool requestedCWCPresent = false;
    CRequestedOverrideInfo requestedOverride;
    bool requestedOverridePresent = false;
    CRequestedKivmetr requestedKivmetr;
    bool requestedKivmetrPresent = false;
    CRequestedQStats requestedQStats;
    bool requestedQStatsPresent = false;
    CRequestedSupAssist requestedSupAssist;
    bool requestedSupAssistPresent = false;
    CRequestedSO requestedSO;
    bool requestedSOPresent = false;
    Utils::CStringW requestedEndSO;
    bool requestedEndSOPresent = false;
    Utils::CStringW requestedEndCoach;
    bool requestedEndCoachPresent = false;
};

} // namespace SipEvents
