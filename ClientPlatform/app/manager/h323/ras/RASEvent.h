#pragma once
// Msg::CH323RASEvent: a RAS failure or the end of an unregistration, posted
// to every listener interested in category 16 (the station control turns it
// into its discovery-failed, registration-failed or unregistration handling).
// Outside the catalogue: only the H.323 layers know it.
#include "manager/message/BaseResponse.h"

namespace Msg {

class CH323RASEvent : public CBaseResponse {
public:
    static constexpr int kTypeId = 935;
    static constexpr int kCategory = 16;
    enum eKind : int { DISCOVERY_FAILED = 0, REGISTRATION_FAILED = 1, UNREGISTRATION_FINISHED = 2 };

    CH323RASEvent(int eventKind = DISCOVERY_FAILED, int eventCode = 0);
    CBaseMessage* Clone() const override;

    int rasKind;
    int code; // an H.323 error code; 0 for a finished unregistration
};

// Posts a copy with sender id 0 (every interested listener gets it).
void PostRASEvent(int kind, int code);

} // namespace Msg
