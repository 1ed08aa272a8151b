#pragma once
// The call operations that the windows, the headset and other applications
// ask the bridge for, by their action codes; they travel in queued signals.
#include <QMetaType>

enum TelephonyAction : int {
    TA_ANSWER = 0,
    TA_END_CALL = 1,
    TA_ON_HOOK = 2,
    TA_HOLD = 3,
    TA_REDIAL = 4,
    TA_RESUME = 5,
    TA_HOLD_CONFERENCE = 6,
    TA_RESUME_CONFERENCE = 7,
    TA_MAKE_CALL = 8,
    TA_JOIN = 9,
    TA_CONSULT_CONFERENCE = 10,
    TA_CONSULT_TRANSFER = 11,
    TA_COMPLETE_CONFERENCE = 12,
    TA_COMPLETE_TRANSFER = 13,
    TA_BLIND_TRANSFER = 14,
    TA_BLIND_CONFERENCE = 15,
    TA_CANCEL_PENDING = 16,
    TA_COMPLETE_PENDING = 17,
    TA_COMPLETE_PENDING_TRANSFER = 18,
    TA_COMPLETE_PENDING_CONFERENCE = 19,
};

Q_DECLARE_METATYPE(TelephonyAction)
