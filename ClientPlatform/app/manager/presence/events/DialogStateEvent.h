#pragma once
// SipEvents::CDialogStateEvent: the reader of "dialog" event package bodies
// (dialog-info documents) with the call server's extensions that name the
// line a dialog occupies on a bridged station, its hold state and its
// alerting. SipEvents::CDialogInfo is one dialog element of such a body.
#include "manager/presence/events/SIPBaseEvent.h"

#include <cstdint>
#include <vector>

namespace SipEvents {

// One side of a dialog.
struct CDialogParty {
    Utils::CStringW identity;
    Utils::CStringW displayName;
    Utils::CStringW target;
    int32_t lineNumber = -1; // the local target's "+qelto-zq-line"; -1 when absent
};

struct CDialogInfo {
    enum eDirection : int32_t { DIRECTION_NONE = 0, DIRECTION_INITIATOR = 1, DIRECTION_RECIPIENT = 2 };
    enum eState : int32_t {
        STATE_OTHER = 0,
        STATE_TRYING = 1,
        STATE_EARLY = 2,
        STATE_CONFIRMED = 3,
        STATE_TERMINATED = 4
    };
    enum eHoldState : int32_t { HOLD_NONE = 0, HOLD_HELD = 1, HOLD_SOFT_HELD = 2, HOLD_NOT_HELD = 3 };
    enum eAlerting : int32_t {
        ALERT_INTERNAL = 0,
        ALERT_EXTERNAL = 1,
        ALERT_PRIORITY = 2,
        ALERT_INTERCOM = 4,
        ALERT_NO_RING = 5
    };

    Utils::CStringW dialogId;
    int32_t direction = DIRECTION_NONE;
    Utils::CStringW callId;
    Utils::CStringW localTag;
    Utils::CStringW remoteTag;
    int32_t state = STATE_OTHER;
    int32_t holdState = HOLD_NONE;
    int32_t alerting = ALERT_INTERNAL;
    CDialogParty local;
    CDialogParty remote;
};

class CDialogStateEvent : public CSIPBaseEvent {
public:
    Utils::CStringW build() override { return Utils::CStringW(); }
    // Appends the dialogs of the body; meant for a fresh object.
    bool parseXML(const Utils::CStringW& body) override;

    const Utils::CStringW& GetEntity() const { return m_entity; }
    bool IsPartial() const { return m_partial; }
    const std::vector<CDialogInfo>& GetDialogs() const { return m_dialogs; }

    // Replaces the user part of a SIP address by the extension given after
    // it as " qoext=<number>" (the number may be quoted); a text without "@"
    // or without "qoext=" is returned as it is.
    static Utils::CStringW RewriteExtension(const Utils::CStringW& text);

private:
    Utils::CStringW m_entity;
    bool m_partial = false;
    std::vector<CDialogInfo> m_dialogs;
};

} // namespace SipEvents
