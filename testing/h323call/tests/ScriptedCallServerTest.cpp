/*
 * Checks the call-server script parser and the server that plays parsed scripts. The parser tests
 * compare the bytes of the built frames and the text of the errors. The server tests share a
 * fixture whose callback gathers delivered frames under a mutex, while the test feeds uplink
 * messages in and waits for the server to go idle before it compares deliveries, states and
 * failures. Scripts come in two forms, steps played in order and rules chosen by state, and one
 * script cannot hold both.
 */
#include "testing/h323call/ScriptedCallServer.h"

#include "testing/TreePaths.h"
#include "testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <mutex>

namespace {

using h323call::Bytes;
using h323call::CallServerScript;
using h323call::CScriptedCallServer;

TEST(CallServerScriptTest, FramesCountTheirHeadersAndTransparentLengths)
{
    CallServerScript script;
    ASSERT_TRUE(script.Parse("# a lamp, then a display text and a ringer in one frame\n"
                             "-> [80 2F 0E]\n"
                             "05 38 00 60 07 -> [E3 \"a=Ola\"] 4B | 84  # two frames\n"
                             "pause\n"
                             "05 38 00 7F 01 ->\n"))
        << script.Error();
    const auto& steps = script.Steps();
    ASSERT_EQ(4u, steps.size());
    // The first byte counts the whole frame, itself included: 4 header bytes, the length byte A3
    // (A0 plus 3 payload bytes) and the payload make 8.
    EXPECT_EQ((Bytes{8, 0, 0x11, 0, 0xA3, 0x80, 0x2F, 0x0E}), steps[0].frames.at(0));
    EXPECT_EQ((Bytes{5, 0x38, 0, 0x60, 7}), steps[1].uplink);
    // A bracketed part gets a length byte and a bare byte such as 4B does not: E3 and five
    // characters are 6 bytes, hence A6, and 4 + 1 + 6 + 1 gives 12.
    EXPECT_EQ((Bytes{12, 0, 0x11, 0, 0xA6, 0xE3, 'a', '=', 'O', 'l', 'a', 0x4B}), steps[1].frames.at(0));
    EXPECT_EQ((Bytes{5, 0, 0x11, 0, 0x84}), steps[1].frames.at(1));
    EXPECT_EQ(h323call::CallServerStep::Kind::Pause, steps[2].kind);
    EXPECT_TRUE(steps[3].frames.empty());

    // From 31 bytes on the two-byte header carries the length.
    ASSERT_TRUE(script.Parse("-> [E3 \"0123456789012345678901234567890\"]\n"));
    // The text has 31 characters, so with E3 the payload is 32 bytes. The fifth byte then stays at
    // BF and the next holds the payload length plus one, 33.
    const Bytes& frame = script.Steps()[0].frames[0];
    EXPECT_EQ(0xBF, frame[4]);
    EXPECT_EQ(33, frame[5]);
    EXPECT_EQ(frame.size(), 4u + 2 + 32);
}

TEST(CallServerScriptTest, ALineThatDoesNotReadNamesItself)
{
    CallServerScript script;
    for (const char* bad : {"05 38 00\n", "05 3 -> 84\n", "-> [80 2F\n", "->\n", "-> \"open\n"}) {
        EXPECT_FALSE(script.Parse(std::string("# fine\n") + bad)) << bad;
        EXPECT_EQ(0u, script.Error().find("line 2: ")) << script.Error();
    }
    EXPECT_FALSE(script.Load(TestTree::SourcePath("testing/h323call/scripts/none.script")));
}

// Every frame the server delivers, with the frames it is handed as uplink
// framed with TPKT as the station's sender frames them.
class ScriptedCallServerTest : public ::testing::Test {
protected:
    void Up(const Bytes& message)
    {
        // The TPKT length covers its own 4 bytes, so a 5-byte message goes out behind 03 00 00 09.
        // The high length byte is fixed at 0, which limits a message to 251 bytes here.
        Bytes framed = {3, 0, 0, static_cast<uint8_t>(message.size() + 4)};
        framed.insert(framed.end(), message.begin(), message.end());
        m_server.sendDLTXMessages(framed.data(), static_cast<int>(framed.size()));
    }
    std::vector<Bytes> Delivered()
    {
        // Returns a copy made under the lock, so a test can compare it while the callback may
        // still be adding frames.
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_delivered;
    }

    // The mutex and the list are declared before the server because its callback uses them:
    // members are destroyed in reverse order, so the server goes first.
    std::mutex m_mutex;
    std::vector<Bytes> m_delivered;
    CScriptedCallServer m_server{[this](const Bytes& frame) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_delivered.push_back(frame);
    }};
};

TEST_F(ScriptedCallServerTest, AnswersEachExpectedMessageAndHoldsAtAPause)
{
    CallServerScript script;
    ASSERT_TRUE(script.Parse("-> 84\n"
                             "05 38 00 60 07 -> 4B | 89\n"
                             "pause\n"
                             "-> 88\n"));
    ASSERT_TRUE(m_server.Play(script));
    // The first step expects no uplink, so its frame has to come unasked, before the station has
    // sent anything.
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return Delivered().size() == 1u; }));
    Up({5, 0x38, 0, 0x60, 7});
    ASSERT_TRUE(m_server.WaitIdle());
    // One frame from the first step and two from the second. The pause keeps 88 back, so the
    // server is idle here without being done.
    EXPECT_EQ(3u, Delivered().size());
    EXPECT_FALSE(m_server.Done());
    m_server.Continue();
    ASSERT_TRUE(m_server.WaitIdle());
    EXPECT_TRUE(m_server.Done());
    const auto delivered = Delivered();
    ASSERT_EQ(4u, delivered.size());
    EXPECT_EQ((Bytes{5, 0, 0x11, 0, 0x84}), delivered[0]);
    EXPECT_EQ((Bytes{5, 0, 0x11, 0, 0x89}), delivered[2]);
    EXPECT_EQ((Bytes{5, 0, 0x11, 0, 0x88}), delivered[3]);
    EXPECT_TRUE(m_server.Failures().empty());
    EXPECT_EQ(1u, m_server.Uplink().size());
}

TEST_F(ScriptedCallServerTest, AnUplinkMessageOtherThanTheExpectedOneIsAFailure)
{
    CallServerScript script;
    ASSERT_TRUE(script.Parse("05 38 00 60 07 -> 84\n"));
    ASSERT_TRUE(m_server.Play(script));
    // The wrong message is reported but does not use up the step: the 07 that follows still gets
    // its answer. After that no step is left, so the third message is reported without a script
    // line.
    Up({5, 0x38, 0, 0x60, 8});
    Up({5, 0x38, 0, 0x60, 7});
    Up({5, 0x38, 0, 0x7F, 1});
    ASSERT_TRUE(m_server.WaitIdle());
    EXPECT_EQ((std::vector<std::string>{"line 1: expected 05 38 00 60 07, got 05 38 00 60 08",
                                        "unexpected uplink 05 38 00 7F 01"}),
              m_server.Failures());
    EXPECT_EQ(1u, Delivered().size());
}

// Rules answer by the state they reached, in any order: the same press
// seizes an idle line and resumes a held one, "??" takes any digit, an
// unprompted rule goes when asked, and an uplink no rule of the state takes
// is a failure that names the state.
TEST_F(ScriptedCallServerTest, RulesAnswerByTheirStateInAnyOrder)
{
    CallServerScript script;
    ASSERT_TRUE(script.Parse("idle: 05 38 00 60 07 -> 89 => talking  # seize\n"
                             "talking: 05 38 00 7F ?? ->\n"
                             "talking: 05 38 00 60 05 -> 84 => held\n"
                             "held: 05 38 00 60 07 -> 88 => talking\n"
                             "idle: -> [E3 \"a=Ola\"] => ringing\n"))
        << script.Error();
    EXPECT_TRUE(script.Steps().empty());
    ASSERT_EQ(5u, script.Rules().size());
    ASSERT_TRUE(m_server.Play(script));
    EXPECT_EQ("idle", m_server.State());
    Up({5, 0x38, 0, 0x60, 7});
    // Both digits, 02 and 82, fit the same rule, which sends nothing and names no next state. They
    // therefore leave no trace in the deliveries or the states.
    Up({5, 0x38, 0, 0x7F, 0x02});
    Up({5, 0x38, 0, 0x7F, 0x82});
    EXPECT_FALSE(m_server.Trigger()) << "no unprompted rule while talking";
    Up({5, 0x38, 0, 0x60, 5});
    // The first of these two presses moved the server to held, where no rule takes 60 05. The
    // second becomes the one failure and leaves the state alone, so the 07 after it resumes the
    // call.
    Up({5, 0x38, 0, 0x60, 5});
    Up({5, 0x38, 0, 0x60, 7});
    ASSERT_TRUE(m_server.WaitIdle());
    // The list holds only the states reached through a rule, not the idle state the play began in.
    EXPECT_EQ((std::vector<std::string>{"talking", "held", "talking"}), m_server.States());
    EXPECT_EQ((std::vector<std::string>{"unexpected uplink 05 38 00 60 05 in state held"}), m_server.Failures());
    EXPECT_EQ((std::vector<Bytes>{{5, 0, 0x11, 0, 0x89}, {5, 0, 0x11, 0, 0x84}, {5, 0, 0x11, 0, 0x88}}),
              Delivered());

    // Playing the script again starts from idle, where the unprompted rule can go. The fixture's
    // list still holds the frames of the first play, so only its last entry is compared.
    ASSERT_TRUE(m_server.Play(script));
    ASSERT_TRUE(m_server.Trigger());
    ASSERT_TRUE(m_server.WaitIdle());
    EXPECT_EQ("ringing", m_server.State());
    EXPECT_EQ((Bytes{11, 0, 0x11, 0, 0xA6, 0xE3, 'a', '=', 'O', 'l', 'a'}), Delivered().back());
}

TEST(CallServerScriptTest, RulesAndStepsInOrderDoNotMix)
{
    CallServerScript script;
    EXPECT_FALSE(script.Parse("idle: 05 38 00 60 07 -> 89\n05 38 00 60 07 -> 89\n"));
    EXPECT_EQ("line 2: a script of rules has steps in order too", script.Error());
    EXPECT_FALSE(script.Parse("idle: 05 ?? -> 89\nidle: 05 ?3 -> 89\n"));
    EXPECT_EQ(0u, script.Error().find("line 2: ")) << script.Error();
    // The demo's own rules read.
    EXPECT_TRUE(script.Load(TestTree::SourcePath("testing/h323call/scripts/demo-calls.script"))) << script.Error();
    EXPECT_FALSE(script.Rules().empty());
}

} // namespace
