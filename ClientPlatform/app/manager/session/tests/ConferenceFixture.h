#pragma once
// The session manager fixture of the conference tests: no conference
// server or factory address is configured, so conferences come from the
// fake factory, which builds the one the test prepares next.
#include "core/params/ParameterNumbers.h"
#include "manager/session/tests/SessionManagerFixture.h"

class ConferenceFixture : public SessionManagerFixture {
protected:
    void SetUp() override
    {
        PrepareSessionConfiguration();
        SetSessionConfigText(Config::Param::LoginMode, L"1");
        SetSessionConfigText(Config::Param::ConferenceFactoryURI, L"");
        SetSessionConfigText(Config::Param::ConferenceServerAddress, L"");
        SessionManagerFixture::SetUp();
    }

    // The conference the factory builds next, on the fixture's signal
    // interface; the caller of the factory owns it.
    CFakeConferenceSession* NextConference(int32_t conferenceId, int32_t startResult = 0)
    {
        factory->next = std::make_unique<CFakeConferenceSession>();
        factory->next->conferenceId = conferenceId;
        factory->next->result = startResult;
        factory->next->signalInterface = &signal;
        return factory->next.get();
    }
};
