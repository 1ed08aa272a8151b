#pragma once
// IConferenceResourceHelper: what conference code asks of the pool of
// conferences kept on the KW conference server (ConferenceResourceManager.h).
#include "core/data/ConferenceRecords.h"

namespace CCMP {
class CCCMPAdaptor;
}

namespace Control {

class IConferenceResourceHelper {
public:
    // Whether a free conference exists.
    virtual bool IsConferenceResourceAvailable() = 0;
    // Hands out the first free conference (it becomes active); false when
    // none is free.
    virtual bool GetNextAvailableConferenceResource(CConferenceResource& resource) = 0;
    // Takes a conference back by its resourceID; it is watched until the
    // server reports it inactive. false for an id not in the pool.
    virtual bool SetConferenceResourceAsAvailable(const Utils::CStringW& conferenceId) = 0;
    // The pool's CCMP adaptor (HTTP side); null before it was set up.
    virtual CCMP::CCCMPAdaptor* GetCCMPAdaptor() = 0;

protected:
    ~IConferenceResourceHelper() = default;
};

} // namespace Control
