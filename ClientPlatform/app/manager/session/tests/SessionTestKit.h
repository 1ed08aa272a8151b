/*
 * Answers the questions of the session list from public fields that a test fills in, so calls and
 * conferences can be shown in a chosen condition without any signalling. The fields start out
 * neutral, with -1 for an unset line appearance and null for absent sessions, and a test changes
 * just what it is about. The configuration helpers share one process-wide instance, so a value set
 * by one test can still be there for the next.
 */
#pragma once
// Test doubles for the session list: a call session and a conference whose
// readings the test sets, and the process-wide configuration loaded with the
// parameter table.
#include "core/params/ParameterNumbers.h"
#include "testing/TestConfiguration.h"
#include "manager/session/CallSessionBase.h"
#include "manager/session/ConferenceSessionEntry.h"

#include <gtest/gtest.h>

class CTestCallSession : public Control::CCallSessionBase {
public:
    explicit CTestCallSession(int32_t state = CSessionState::Inactive) { m_state = CSessionState(state); }

    bool earlyMedia = false;
    bool holdRequestedWhileRinging = false;
    bool editDialing = false;
    int32_t failureResultCode = 0;
    Utils::CStringW dialogId;
    int32_t lineAppearanceId = -1;
    Utils::CStringW lineAppearanceOwner;

    bool HasEarlyMedia() const override { return earlyMedia; }
    bool IsHoldRequestedWhileRinging() const override { return holdRequestedWhileRinging; }
    bool IsEditDialing() const override { return editDialing; }
    int32_t GetFailureResultCode() const override { return failureResultCode; }
    Utils::CStringW GetDialogId() const override { return dialogId; }
    int32_t GetLineAppearanceId() const override { return lineAppearanceId; }
    Utils::CStringW GetLineAppearanceOwner() const override { return lineAppearanceOwner; }
};

class CTestConference : public Control::IConferenceSession {
public:
    CTestConference(int32_t id, int32_t state) : conferenceId(id), state(state) {}

    int32_t conferenceId;
    int32_t state;
    Utils::CStringW uri;
    ISignalInterface* signalInterface = nullptr;
    Control::CCallSessionBase* host = nullptr;
    // The session it holds for `heldLineAppearance`, whatever the owner.
    Control::CCallSessionBase* held = nullptr;
    int32_t heldLineAppearance = -1;

    int32_t GetConferenceId() const override { return conferenceId; }
    Utils::CStringW GetConferenceURI() const override { return uri; }
    int32_t GetConferenceState() const override { return state; }
    ISignalInterface* GetSignalInterface() const override { return signalInterface; }
    bool HasLine(int32_t) const override { return false; }
    Control::CCallSessionBase* GetHostCallSession() const override { return host; }
    Control::CCallSessionBase* GetSessionForLineAppearance(int32_t line, const Utils::CStringW&) const override
    {
        return line == heldLineAppearance ? held : nullptr;
    }
};

// Loads the parameter table into the process-wide configuration once.
inline void PrepareSessionConfiguration()
{
    // The local static loads the table on the first call and remembers the outcome. The assertion
    // stands apart from it, so a failed load is reported by each caller and not just the first.
    static const bool loaded = TestConfig::LoadParameterTable(*Config::CConfigurationManager::GetInstance());
    ASSERT_TRUE(loaded);
}

inline void SetSessionConfigText(int32_t number, const wchar_t* value)
{
    // A fatal assertion returns from this helper alone; the calling test is marked failed but
    // carries on.
    ASSERT_EQ(0,
              Config::CConfigurationManager::GetInstance()->SetParameter(number, Utils::CStringW(value), false, true));
}
