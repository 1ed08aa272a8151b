#pragma once
// The audio manager's tests: a manager over the kit's fake adaptor, the
// program's parameter table with the values a test sets (restored to their
// defaults afterwards), and the messages the manager posts.
#include "core/params/ParameterNumbers.h"
#include "testing/BusCapture.h"
#include "testing/FakeAudioAdaptor.h"
#include "testing/TestConfiguration.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/media/AudioManager.h"
#include "media/MediaSession.h"

#include <gtest/gtest.h>

#include <vector>

namespace audiomanagertest {

// Terminates the manager when it goes out of scope. Declared after an
// adaptor the test holds, it lets the manager go of that adaptor before the
// adaptor goes, also when a failed assertion ends the test early.
class TerminatesOnExit {
public:
    explicit TerminatesOnExit(Media::CAudioManager& manager) : m_manager(manager) {}
    ~TerminatesOnExit() { m_manager.Terminate(); }
    TerminatesOnExit(const TerminatesOnExit&) = delete;
    TerminatesOnExit& operator=(const TerminatesOnExit&) = delete;

private:
    Media::CAudioManager& m_manager;
};

class AudioManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        static const bool loaded = TestConfig::LoadParameterTable(Configuration());
        ASSERT_TRUE(loaded);
    }
    void TearDown() override
    {
        manager.Terminate();
        for (int32_t number : m_changed)
            Configuration().RestoreDefaultParameterValue(number);
    }

    static Config::CConfigurationManager& Configuration() { return *Config::CConfigurationManager::GetInstance(); }
    // Stores the text as the parameter's value, restored at the end.
    void Set(int32_t number, const wchar_t* value)
    {
        m_changed.push_back(number);
        ASSERT_EQ(Configuration().SetParameter(number, value, true, true), 0) << number;
    }
    void Initialize()
    {
        ASSERT_EQ(manager.Initialize(&adaptor), 0);
        adaptor.calls.clear();
    }
    // A session with an audio connection from 10.0.0.1:5000 to 10.0.0.2:6000
    // sending PCMU (payload type 0).
    static Utils::CMediaSession AudioSession(int32_t mediaSessionId, int32_t callSessionId)
    {
        Utils::CMediaSession session(Utils::MEDIA_SELECT_AUDIO);
        session.mediaSessionId = mediaSessionId;
        session.callSessionId = callSessionId;
        Utils::CBaseMediaConnection& audio = *session.GetAudioConnection();
        audio.localAddress = Utils::CHostAddress(L"10.0.0.1", 5000);
        audio.remoteAddress = Utils::CHostAddress(L"10.0.0.2", 6000);
        const Utils::CAudioFormat pcmu(0, 4, 8000, 2, 160, 1);
        audio.txCapabilities.AddFormat(&pcmu);
        return session;
    }

    TestMedia::FakeAudioAdaptor adaptor;
    Media::CAudioManager manager;
    TestBus::BusCapture bus;

private:
    std::vector<int32_t> m_changed;
};

} // namespace audiomanagertest
