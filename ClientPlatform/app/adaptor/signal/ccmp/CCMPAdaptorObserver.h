#pragma once
// ICCMPAdaptorObserver: where the CCMP adaptor reports the final result of a
// request it sent in a SIP INFO (the request answered 2, "in progress").
// Every operation has an empty body; an observer overrides those it needs
// and calls the adaptor's RemoveObserver before it goes away.
#include "core/base/Array.h"
#include "core/base/StringW.h"

#include <cstdint>

namespace CCMP {

class ICCMPAdaptorObserver {
public:
    virtual ~ICCMPAdaptorObserver() = default;
    virtual void OnCCMPParticipantMuteResponse(const Utils::CArray<Utils::CStringW>&, int32_t) {}
    virtual void OnCCMPParticipantUnmuteResponse(const Utils::CArray<Utils::CStringW>&, int32_t) {}
    virtual void OnCCMPParticipantMoveResponse(const Utils::CArray<Utils::CStringW>&, const Utils::CStringW&, int32_t)
    {
    }
    virtual void OnCCMPParticipantPromoteResponse(const Utils::CStringW&, int32_t) {}
    virtual void OnCCMPParticipantDemoteResponse(const Utils::CStringW&, int32_t) {}
    virtual void OnCCMPLectureModeOnResponse(int32_t) {}
    virtual void OnCCMPLectureModeOffResponse(int32_t) {}
    virtual void OnCCMPLockOnResponse(int32_t) {}
    virtual void OnCCMPLockOffResponse(int32_t) {}
    virtual void OnCCMPVideoModeOffResponse(int32_t) {}
    virtual void OnCCMPVideoModeOnResponse(int32_t) {}
    virtual void OnCCMPTonesOnResponse(int32_t) {}
    virtual void OnCCMPTonesOffResponse(int32_t) {}
    virtual void OnCCMPContinueModeOnResponse(int32_t) {}
    virtual void OnCCMPContinueModeOffResponse(int32_t) {}
    virtual void OnCCMPOtherResponse(const Utils::CStringW&, int32_t) {}
};

} // namespace CCMP
