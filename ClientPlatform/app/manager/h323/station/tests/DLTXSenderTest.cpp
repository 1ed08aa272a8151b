/*
 * Tests the uplink path: messages are queued on the processor, its sender encodes and frames them,
 * and they arrive at the transport sink. Sending happens in the background, so the tests wait for
 * the expected number of frames before they look at one. Starting, stopping and the choice of font
 * by Initialize are covered as well.
 */
#include "manager/h323/station/tests/DLTXRecorder.h"

#include "core/base/RegistryKey.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"
#include "testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace H323Control;

// Holds the partners but no processor. Each test makes its own as a local, so it is destroyed
// before the lock, the recorder and the sink it was given.
class DLTXSenderTest : public ::testing::Test {
protected:
    TempDir m_home;
    ScopedEnv m_homeEnv{"QELTO_AGENT_HOME", m_home.Path().c_str()};
    com::qelto::sip::ZHSyncLock m_stateLock;
    DLTXRecorder m_received;
    DLTXFrameSink m_sent;
};

std::unique_ptr<CDLTXMessage> Digit(int digit)
{
    auto message = std::make_unique<CDigitPress>();
    message->digit = digit;
    return message;
}

TEST_F(DLTXSenderTest, QueuedMessagesLeaveInTpktFrames)
{
    CDLTXMsgProcessor processor(m_stateLock);
    ASSERT_TRUE(processor.Initialize(&m_sent, &m_received));
    auto press = std::make_unique<CButtonStateChange>();
    press->module = 2;
    press->buttonNumber = 7;
    ASSERT_TRUE(processor.QueueDLTXMsg(Digit(5)));
    ASSERT_TRUE(processor.QueueDLTXMsg(std::move(press)));
    ASSERT_TRUE(TestThreads::WaitUntil([this] { return m_sent.Frames().size() == 2; }));
    // The TPKT header is version 3, a reserved 0 and a 16-bit length that includes the header: 4 +
    // 5 = 9. The five encoded bytes follow.
    EXPECT_EQ((std::vector<uint8_t>{0x03, 0x00, 0x00, 0x09, 0x05, 0x38, 0x00, 0x7F, 0x05}), m_sent.Frames()[0]);
    EXPECT_EQ((std::vector<uint8_t>{0x03, 0x00, 0x00, 0x09, 0x05, 0x38, 0x00, 0x62, 0x07}), m_sent.Frames()[1]);
}

TEST_F(DLTXSenderTest, TheSenderWaitsForTheStateLock)
{
    CDLTXMsgProcessor processor(m_stateLock);
    ASSERT_TRUE(processor.Initialize(&m_sent, &m_received));
    {
        ZH_LOCK_SCOPE(m_stateLock);
        // Queueing succeeds under the state lock, but the frame can't leave until the scope ends.
        // The one-byte frame therefore comes first, and its size tells it from the nine-byte digit
        // frame.
        ASSERT_TRUE(processor.QueueDLTXMsg(Digit(1)));
        // Another station message sent under the lock goes first.
        m_sent.sendDLTXMessages(reinterpret_cast<const uint8_t*>("\x01"), 1);
    }
    ASSERT_TRUE(TestThreads::WaitUntil([this] { return m_sent.Frames().size() == 2; }));
    EXPECT_EQ(1u, m_sent.Frames()[0].size());
}

TEST_F(DLTXSenderTest, MessagesQueuedWhileStoppedWaitForTheNextStart)
{
    CDLTXMsgProcessor processor(m_stateLock);
    ASSERT_TRUE(processor.Initialize(&m_sent, &m_received));
    processor.Stop();
    // A stopped processor still accepts messages and keeps them.
    ASSERT_TRUE(processor.QueueDLTXMsg(Digit(3)));
    // Started again, the sender sends what waited.
    ASSERT_TRUE(processor.Initialize(&m_sent, &m_received));
    ASSERT_TRUE(processor.QueueDLTXMsg(Digit(4)));
    ASSERT_TRUE(TestThreads::WaitUntil([this] { return m_sent.Frames().size() == 2; }));
    // Byte 8 is the last of the nine and holds the digit. 3 in the first frame shows that the
    // message that waited went ahead of the 4 queued later.
    EXPECT_EQ(0x03, m_sent.Frames()[0][8]);
}

TEST_F(DLTXSenderTest, InitializeNeedsBothPartners)
{
    CDLTXMsgProcessor processor(m_stateLock);
    EXPECT_FALSE(processor.Initialize(nullptr, &m_received));
    EXPECT_FALSE(processor.Initialize(&m_sent, nullptr));
}

TEST_F(DLTXSenderTest, TheRegistryChoosesTheJapaneseFont)
{
    CDLTXMsgProcessor european(m_stateLock);
    ASSERT_TRUE(european.Initialize(&m_sent, &m_received));
    EXPECT_FALSE(european.Display().IsJapaneseFont());
    // The setting is read in Initialize, so it takes a second processor, initialized after this
    // write, to see it. Without the value the font is not Japanese.
    ASSERT_EQ(0, CRegistryKey(HKEY_LOCAL_MACHINE).SetDword(CDLTXMsgProcessor::kRegistryPath, L"JapaneseFont", 1));
    CDLTXMsgProcessor japanese(m_stateLock);
    ASSERT_TRUE(japanese.Initialize(&m_sent, &m_received));
    EXPECT_TRUE(japanese.Display().IsJapaneseFont());
}

} // namespace
