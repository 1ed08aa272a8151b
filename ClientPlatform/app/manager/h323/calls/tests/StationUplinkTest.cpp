#include "manager/h323/calls/tests/StationCallFixture.h"

namespace {

using namespace H323Control;
using callstest::kButtonA;

class StationUplinkTest : public callstest::StationCallFixture {
protected:
    template <class Operation>
    int Locked(Operation operation)
    {
        ZH_LOCK_SCOPE(m_stateLock);
        return operation();
    }
};

TEST_F(StationUplinkTest, DigitsArePressedAndReleased)
{
    ASSERT_TRUE(Play("digits.script"));
    EXPECT_EQ(0, Locked([&] { return m_control->Uplink().SendDigits(L"12#"); }));
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return m_server.Done(); }));
    EXPECT_TRUE(m_server.Failures().empty());
    EXPECT_TRUE(m_log.Contains("SendDigits: entered: 12#"));
    Locked([&] { return m_control->Uplink().SendDigits(L"*21"); });
    EXPECT_FALSE(m_log.Contains("SendDigits: entered: *21"));
}

TEST_F(StationUplinkTest, WhileTheChannelIsDownAPressIsDroppedAndAdmissionAsked)
{
    m_server.SetConnected(false);
    EXPECT_EQ(0, Locked([&] { return m_control->Uplink().PressButton(kButtonA); }));
    EXPECT_EQ(1, m_server.Admissions());
    m_server.SetConnected(true);
    EXPECT_EQ(1, Locked([&] { return m_control->Uplink().PressButton(150); }));
    EXPECT_EQ(1, Locked([&] { return m_control->Uplink().PressButton(40); }));
    EXPECT_TRUE(m_log.Contains("PressButton: failed to locate  buttonIndex=40"));
    EXPECT_TRUE(TestThreads::WaitUntil([&] { return m_server.Uplink().empty(); }, std::chrono::milliseconds(300)));
    EXPECT_TRUE(m_server.Uplink().empty());
}

TEST_F(StationUplinkTest, HookChangesByLoginModeAndAutoAnswer)
{
    struct Row {
        int loginMode;
        bool onHook;
        int autoAnswer;
        int sentState; // 0: nothing sent
    };
    const Row rows[] = {
        {1, false, 0, 2}, {1, true, 0, 1}, {2, false, 0, 5}, {2, true, 0, 4}, {1, false, 1, 2}, {1, true, 1, 0},
    };
    for (const Row& row : rows) {
        m_config.loginMode = row.loginMode;
        m_configuration.SetIntParameter(CStationUplink::kEnableAutoAnswerSupport, row.autoAnswer);
        m_station->hookState = row.onHook ? HOOK_OFF : HOOK_ON;
        const size_t before = m_server.Uplink().size();
        EXPECT_EQ(0, Locked([&] { return m_control->Controller().SetHookState(row.onHook); }));
        if (row.sentState == 0) {
            EXPECT_FALSE(TestThreads::WaitUntil([&] { return m_server.Uplink().size() > before; },
                                                std::chrono::milliseconds(300)));
            EXPECT_EQ(HOOK_OFF, m_station->hookState);
            continue;
        }
        ASSERT_TRUE(TestThreads::WaitUntil([&] { return m_server.Uplink().size() > before; }));
        EXPECT_EQ(h323call::Bytes({5, 0x38, 0, 0x80, static_cast<uint8_t>(row.sentState)}), m_server.Uplink().back())
            << row.loginMode << " " << row.onHook;
    }
    // Already on hook: nothing to say.
    m_configuration.SetIntParameter(CStationUplink::kEnableAutoAnswerSupport, 0);
    m_station->hookState = HOOK_ON;
    const size_t before = m_server.Uplink().size();
    EXPECT_EQ(0, Locked([&] { return m_control->Controller().SetHookState(true); }));
    EXPECT_EQ(before, m_server.Uplink().size());
}

} // namespace
