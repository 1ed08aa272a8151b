/*
 * Drives a real digit collector key by key and checks what it reports, which digits it still holds
 * and which timer ends the wait. Start builds a collector in one of three plan modes, Press feeds
 * it keys, and the fixture, being its observer, appends each callback to `reports` as text. Timer
 * messages go to the recording listener instead of the collector; FireNextTimer runs the passes
 * and makes the matching time-out call, which can add reports. Configuration, message manager and
 * timers are shared by the process, so the fixture puts them back after each test.
 */
#include "manager/dialingrules/DialPlanManager.h"

#include "core/base/TextConversion.h"
#include "testing/LogCapture.h"
#include "manager/dialingrules/tests/DialTestSettings.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/tests/BusTestSupport.h"
#include "manager/session/SessionObserver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace P = Config::Param;
using Reports = std::vector<std::string>;

// The collector with its timers on a listener of the test: the timer thread
// is stopped, so the test steps the 100 ms passes itself and sees which
// timer fires first. The observer's calls are kept as texts.
class DigitCollector : public ::testing::Test, public Control::IDialPlanManagerObserver {
protected:
    // Both times must end within the 25 passes that FireNextTimer runs, and they differ so that
    // the pass count tells the timers apart: 20 passes against 10.
    static constexpr int32_t kNoDigitsSeconds = 2;
    static constexpr int32_t kInterDigitSeconds = 1;

    void SetUp() override
    {
        timers.Stop();
        // Has to be registered before Start, which hands the listener's id to the collector as the
        // target of its timer messages.
        GetMessageManager()->AddMessageListener(&listener);
        // Set for every test, so that a row can dial 112 as an emergency number while its own
        // EmergencyNumber is empty.
        settings.Set(P::MoreEmergencyNumbers, L"112");
    }
    void TearDown() override
    {
        // TearDown runs before the members are destroyed, so the listener is still alive when it
        // is taken off.
        GetMessageManager()->UnregisterListener(listener.GetListenerId());
        timers.StartThread();
    }

    // A fresh collector, off hook: no plan, the server's entries, or the
    // local dial plan text.
    enum eMode { kNoPlan, kServer, kLocal };
    void Start(eMode mode, std::initializer_list<const wchar_t*> plan = {}, const wchar_t* emergency = L"")
    {
        // Set in every mode and before the collector is built: the empty default clears the number
        // an earlier row left in the shared configuration.
        settings.Set(P::EmergencyNumber, emergency);
        collector = std::make_unique<Control::CDialPlanManager>(0, settings.Config());
        collector->SetObserver(this);
        ASSERT_TRUE(collector->Initialize(listener.GetListenerId(), kNoDigitsSeconds, kInterDigitSeconds));
        if (mode == kServer) {
            Utils::CArray<Utils::CStringW> entries;
            for (const wchar_t* entry : plan)
                entries.Add(entry);
            // The two kinds of plan come in by different ways: the server's entries are handed
            // over with SetDialPlan, the local text is put in the configuration before
            // SetQeltoEnvironment(false). kNoPlan does neither and leaves the collector as
            // Initialize made it.
            collector->SetQeltoEnvironment(true);
            collector->SetDialPlan(entries);
        } else if (mode == kLocal) {
            // The whole local plan is the first element, its alternatives parted by '|', so kLocal
            // needs a non-empty list. The value stays set for later rows until the fixture's
            // settings put it back.
            settings.Set(P::DialPlanInNonQprFormat, *plan.begin());
            collector->SetQeltoEnvironment(false);
        }
        // Drops whatever was reported during the set-up, so that a script's list starts with going
        // off hook.
        reports.clear();
        collector->GoOffHook();
    }

    // The keys of the dial pad, '+' as its own key.
    void Press(const wchar_t* keys)
    {
        // A character other than the three signs is taken as a digit by its distance from '0', so
        // '7' becomes KEY_0 + 7. No timer pass runs between the keys.
        for (const wchar_t* key = keys; *key; ++key) {
            if (*key == L'+')
                collector->DigitPressed(Control::CDialPlanManager::KEY_PLUS);
            else if (*key == L'*')
                collector->DigitPressed(Control::CDialPlanManager::KEY_STAR);
            else if (*key == L'#')
                collector->DigitPressed(Control::CDialPlanManager::KEY_POUND);
            else
                collector->DigitPressed(Control::CDialPlanManager::KEY_0 + (*key - L'0'));
        }
    }

    // The id of the first timer to fire within 2.5 s, handed to the
    // collector as the session manager does; 0 when none fires. The passes
    // it took are kept in `passes`.
    int FireNextTimer()
    {
        // Old messages must go first, since the loop stops as soon as the listener holds one.
        // `passes` counts the pass that fired too, and is 25 when nothing fired.
        listener.Clear();
        for (passes = 0; passes < 25 && listener.Count() == 0;) {
            timers.RunPass();
            ++passes;
        }
        if (listener.Count() == 0)
            return 0;
        // The timer's id arrives as the typeId of the message. An id other than the two below is
        // returned without a call to the collector.
        const int id = listener.Messages().front()->typeId;
        if (id == Control::CDialPlanManager::TIMER_NO_DIGITS_ENTERED)
            collector->OnNoDigitsTimeout();
        else if (id == Control::CDialPlanManager::TIMER_INTER_DIGIT_DIALING)
            collector->OnInterDigitTimeout();
        return id;
    }

    std::string Collected() const { return Utils::WideToNarrow(collector->GetDialedDigits()).GetString(); }

    void DigitsDialed(const Utils::CStringW& number) override
    {
        reports.push_back("dialed " + std::string(Utils::WideToNarrow(number).GetString()));
    }
    // Kept without its digits: no expected list holds this text or "dial tone", so either call
    // shows up as a mismatch.
    void SetRemainingDigitsDialed(const Utils::CStringW&) override { reports.push_back("remaining"); }
    void DialToneTimedout() override { reports.push_back("timed out"); }
    void PlayDialTone() override { reports.push_back("dial tone"); }
    void PlayPublicDialTone() override { reports.push_back("public tone"); }

    // Declared first and so destroyed last: the parameters go back to their defaults after the
    // collector built on them is gone.
    CDialTestSettings settings;
    CTimerManager& timers = GetMessageManager()->GetTimerManager();
    bustest::CRecordingListener listener;
    std::unique_ptr<Control::CDialPlanManager> collector;
    Reports reports;
    int passes = 0;
};

TEST_F(DigitCollector, ScriptedKeySequences)
{
    struct SScript {
        const char* name;
        eMode mode;
        std::initializer_list<const wchar_t*> plan;
        // With the server's entries 911 is reported at its last key. In the local plan it waits
        // for timer 12, because 911 can also begin 9Z1XXXXXXXXXX.
        const wchar_t* emergency;
        const wchar_t* keys;
        Reports reports;       // after the keys
        std::string collected; // after the keys
        // 11 follows no key at all or a tone point; 12 follows digits that are then dialed as they
        // stand. With 0 the number was already reported at a key.
        int nextTimer;         // the timer that fires next (0 none)
        Reports atTimer;       // the reports once it fired
    };
    // Three rules run through the table. A number is reported at the key that completes an entry
    // unless a longer one can still follow: with 1xxx and 1xxxxxxxxxx, 1234 waits for timer 12,
    // while the eleventh key of 12345678901 reports at once. A key that fits no server entry
    // reports what is collected, as 42 against 41xx. A 'z' asks for the public tone after the
    // digits before it, so 9 gives the tone and then timer 11.
    const SScript scripts[] = {
        {"no plan: '#' ends", kNoPlan, {}, L"", L"12#", {"dialed 12"}, "", 0, {"dialed 12"}},
        {"no plan: '#' first", kNoPlan, {}, L"", L"#", {"dialed "}, "", 0, {"dialed "}},
        {"no plan: more emergency numbers", kNoPlan, {}, L"", L"112", {"dialed 112"}, "", 0, {"dialed 112"}},
        {"no plan: ** is +", kNoPlan, {}, L"", L"**", {}, "+", 12, {"dialed +"}},
        {"no plan: + is no position", kNoPlan, {}, L"", L"*+*", {}, "++", 12, {"dialed ++"}},
        {"no plan: inter-digit time-out", kNoPlan, {}, L"", L"2002", {}, "2002", 12, {"dialed 2002"}},
        {"no plan: no digit", kNoPlan, {}, L"", L"", {}, "", 11, {"timed out"}},
        {"server: ** restarts the match", kServer, {L"*xx"}, L"", L"**5", {"dialed +5"}, "", 0, {"dialed +5"}},
        {"server: * without an entry", kServer, {L"9xx"}, L"", L"*", {"dialed *"}, "", 0, {"dialed *"}},
        {"server: tone point",
         kServer,
         {L"9z1xxxxxxxxxx", L"911"},
         L"",
         L"9",
         {"public tone"},
         "9",
         11,
         {"public tone", "timed out"}},
        {"server: complete after the tone",
         kServer,
         {L"9z1xxxxxxxxxx", L"911"},
         L"",
         L"913035551234",
         {"public tone", "dialed 913035551234"},
         "",
         0,
         {"public tone", "dialed 913035551234"}},
        {"server: emergency number",
         kServer,
         {L"9z1xxxxxxxxxx", L"911"},
         L"911",
         L"911",
         {"public tone", "dialed 911"},
         "",
         0,
         {"public tone", "dialed 911"}},
        {"server: a longer entry waits",
         kServer,
         {L"1xxx", L"1xxxxxxxxxx"},
         L"",
         L"1234",
         {},
         "1234",
         12,
         {"dialed 1234"}},
        {"server: a longer entry completes",
         kServer,
         {L"1xxx", L"1xxxxxxxxxx"},
         L"",
         L"12345678901",
         {"dialed 12345678901"},
         "",
         0,
         {"dialed 12345678901"}},
        {"server: free tail", kServer, {L"0+"}, L"", L"04567", {}, "04567", 12, {"dialed 04567"}},
        {"server: free tail ends with #", kServer, {L"0+"}, L"", L"045#", {"dialed 045"}, "", 0, {"dialed 045"}},
        {"server: no entry for the key", kServer, {L"4xxx"}, L"", L"5", {"dialed 5"}, "", 0, {"dialed 5"}},
        {"server: no match further on", kServer, {L"41xx"}, L"", L"42", {"dialed 42"}, "", 0, {"dialed 42"}},
        {"server: a + entry leaves no plan",
         kServer,
         {L"4xxx", L"+1xxx"},
         L"",
         L"4123",
         {},
         "4123",
         12,
         {"dialed 4123"}},
        {"server: x entries only", kServer, {L"xxxx"}, L"", L"4", {"dialed 4"}, "", 0, {"dialed 4"}},
        {"local: tone point",
         kLocal,
         {L"4XXX|9Z1XXXXXXXXXX|911"},
         L"",
         L"9",
         {"public tone"},
         "9",
         11,
         {"public tone", "timed out"}},
        {"local: complete", kLocal, {L"4XXX|9Z1XXXXXXXXXX|911"}, L"", L"4123", {"dialed 4123"}, "", 0, {"dialed 4123"}},
        {"local: 911 waits for the longer alternative",
         kLocal,
         {L"4XXX|9Z1XXXXXXXXXX|911"},
         L"911",
         L"911",
         {"public tone"},
         "911",
         12,
         {"public tone", "dialed 911"}},
        {"local: stars are keys", kLocal, {L"*67|*xx"}, L"", L"*67", {"dialed *67"}, "", 0, {"dialed *67"}},
        {"local: ** stays", kLocal, {L"*67|*xx"}, L"", L"**", {}, "**", 12, {"dialed **"}},
        {"local: a plan that matches nothing", kLocal, {L"z|z9"}, L"", L"12", {}, "12", 12, {"dialed 12"}},
        {"local: a + alternative leaves no plan",
         kLocal,
         {L"4xxx|+1"},
         L"112",
         L"112",
         {"dialed 112"},
         "",
         0,
         {"dialed 112"}},
    };
    for (const SScript& script : scripts) {
        SCOPED_TRACE(script.name);
        Start(script.mode, script.plan, script.emergency);
        Press(script.keys);
        EXPECT_EQ(script.reports, reports);
        EXPECT_EQ(script.collected, Collected());
        // Off hook exactly when a timer is still to fire: reporting a number at a key has already
        // put the collector on hook.
        EXPECT_EQ(script.nextTimer != 0, collector->IsOffHook());
        // Must come after the checks above, as it also delivers the time-out. For a row with 0 it
        // runs 25 passes without a message, which shows that no timer of the earlier keys is left
        // running.
        EXPECT_EQ(script.nextTimer, FireNextTimer());
        // Each timer runs its whole seconds, in passes of 100 ms.
        if (script.nextTimer == Control::CDialPlanManager::TIMER_NO_DIGITS_ENTERED) {
            // 2 s at 100 ms a pass makes 20. Press runs no pass, so the count starts at the last
            // key, or at going off hook when there was none.
            EXPECT_EQ(kNoDigitsSeconds * 10, passes);
        } else if (script.nextTimer == Control::CDialPlanManager::TIMER_INTER_DIGIT_DIALING) {
            EXPECT_EQ(kInterDigitSeconds * 10, passes);
        }
        EXPECT_EQ(script.atTimer, reports);
        EXPECT_FALSE(collector->IsOffHook());
    }
}

TEST_F(DigitCollector, ADialStringIsReportedAsItIs)
{
    Start(kNoPlan);
    LogCapture log;
    // The '*' makes the string invalid for the log, yet the observer gets it unchanged and the
    // collector goes on hook with no timer left.
    collector->DialString(L"12*");
    EXPECT_EQ(Reports{"dialed 12*"}, reports);
    EXPECT_TRUE(log.Contains("DialString: invalid dial string (12*), abort"));
    EXPECT_FALSE(collector->IsOffHook());
    EXPECT_EQ(0, FireNextTimer());
}

TEST_F(DigitCollector, KeysOutsideTheDialPadAreIgnored)
{
    Start(kServer, {L"1xxx"});
    LogCapture log;
    // Neither code may leave a trace in the collected digits: the 1234 that follows still
    // completes 1xxx at its fourth key.
    collector->DigitPressed(5);
    collector->DigitPressed(31);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ("", Collected());
    EXPECT_TRUE(log.Contains("DigitPressed: key code 5 is not a dial-pad key, ignored."));
    Press(L"1234");
    EXPECT_EQ(Reports{"dialed 1234"}, reports);
    // The log shows the digit, not the key code that was passed in.
    EXPECT_TRUE(log.Contains("DigitPressed(digit= 4)."));
}

TEST_F(DigitCollector, NothingReachesTheObserverAfterEnd)
{
    Start(kNoPlan);
    Press(L"12");
    // End stops the inter-digit timer that the 2 started. It is also final: going off hook again,
    // the keys 3# and both time-outs, each of which could otherwise bring a report, leave the list
    // empty.
    collector->End();
    EXPECT_FALSE(collector->IsOffHook());
    EXPECT_EQ(0, FireNextTimer());
    collector->GoOffHook();
    Press(L"3#");
    collector->OnNoDigitsTimeout();
    collector->OnInterDigitTimeout();
    EXPECT_TRUE(reports.empty());
}

TEST_F(DigitCollector, ResetForgetsTheDigitsAndKeepsCollecting)
{
    Start(kNoPlan);
    Press(L"12");
    EXPECT_TRUE(collector->HasCollectedDigits());
    // Unlike End, this keeps the collector off hook and usable. The 12 is gone, so 3# reports 3
    // and not 123.
    collector->Reset();
    EXPECT_FALSE(collector->HasCollectedDigits());
    EXPECT_TRUE(collector->IsOffHook());
    Press(L"3#");
    EXPECT_EQ(Reports{"dialed 3"}, reports);
}

} // namespace
