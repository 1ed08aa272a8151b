#pragma once
// The screen-pop rule's vocabulary: the record's logical fields, the
// triggers and kinds, and their display texts (translated in the context
// "ScreenPopHelper").
#include <QMetaType>
#include <QString>

// The logical fields of a rule; 12 and 13 are the table's check-box and
// context-menu columns and have no record key.
enum ScreenPopFields {
    SPF_Id = 0,
    SPF_Name = 1,
    SPF_Url = 2,
    SPF_Params = 3,
    SPF_Trigger = 4,
    SPF_ThirdpartyComplete = 5,
    SPF_TriggerOnlyForKXZ = 6,
    SPF_KXZ = 7,
    SPF_ReadOnly = 8,
    SPF_Type = 9,
    SPF_UrlHolder = 10,
    SPF_ApplicationPathHolder = 11,
    SPF_CheckBox = 12,
    SPF_ContextMenu = 13,
};

enum ScreenPopTrigger : qint32 {
    IncomingCallRinging = 1,
    IncomingCallAnswered = 2,
    IncomingCallMissed = 3,
    IncomingCallReleased = 4,
    OutgoingCallEstablished = 5,
    OutgoingCallReleased = 6,
    OutgoingTransferInitiated = 7,
    OutgoingConferenceInitiated = 8,
};
Q_DECLARE_METATYPE(ScreenPopTrigger)

// The kinds: start a program, the desktop's browser, the embedded browser.
enum ScreenPopType { SPT_Application = 1, SPT_ExternalBrowser = 2, SPT_InternalBrowser = 3 };

class ScreenPopHelper {
public:
    // Empty for a value outside 1 to 8 (1 to 3 for the kinds).
    static QString triggerText(int trigger);
    static QString typeText(int type);
    // Registers "ScreenPopTrigger" with the meta-type system, once.
    static void registerTriggerType();
};
