/*
 * Runs whole downlink frames through ParseMsg and compares the messages delivered, their order and
 * the logged errors with what the bytes should give. The fixture connects a processor to a
 * recorder for received messages and a sink for sent frames. Messages pile up in the recorder over
 * a test, so later checks count the earlier frames' messages too. Many frames end in 0x4B, a
 * one-byte ringer update: its arrival proves that the parser stepped over the bytes before it
 * correctly, its absence that parsing stopped.
 */
#include "manager/h323/station/tests/DLTXRecorder.h"

#include "testing/LogCapture.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

using namespace H323Control;

class DLTXDownlinkTest : public ::testing::Test {
protected:
    // A station-message frame: its length, 0, 0x11, 0, then the messages,
    // in a buffer of exactly its size so that a read past it is caught.
    bool Parse(std::initializer_list<int> messages, int announced = -1)
    {
        // The first byte is filled in last, once the size is known. It counts the four header
        // bytes, so two message bytes make a length of 6; a test passes announced to make the
        // length disagree with the buffer.
        std::vector<uint8_t> frame = {0, 0, 0x11, 0};
        for (int b : messages)
            frame.push_back(static_cast<uint8_t>(b));
        frame[0] = static_cast<uint8_t>(announced >= 0 ? announced : static_cast<int>(frame.size()));
        return ParseBytes(frame);
    }
    bool ParseBytes(const std::vector<uint8_t>& frame)
    {
        auto exact = std::make_unique<uint8_t[]>(frame.size());
        std::copy(frame.begin(), frame.end(), exact.get());
        return m_processor.ParseMsg(exact.get(), static_cast<int>(frame.size()));
    }

    LogCapture m_log;
    // A registry of the test's own, without the Japanese font.
    TempDir m_home;
    // Must stand after m_home, whose path it uses, and be in force before SetUp, because
    // Initialize reads the font setting from the registry.
    ScopedEnv m_homeEnv{"QELTO_AGENT_HOME", m_home.Path().c_str()};
    com::qelto::sip::ZHSyncLock m_stateLock;
    CDLTXMsgProcessor m_processor{m_stateLock};
    DLTXRecorder m_received;
    DLTXFrameSink m_sent;

    // A failed assertion here keeps the test body from running on a processor that was not
    // initialized.
    void SetUp() override { ASSERT_TRUE(m_processor.Initialize(&m_sent, &m_received)); }
};

TEST_F(DLTXDownlinkTest, AFrameOfAnotherKindIsAcceptedUnread)
{
    // The third byte, 0x12 in place of 0x11, decides this. The 0x4B bytes would each give a ringer
    // update if they were read.
    EXPECT_TRUE(ParseBytes({8, 0, 0x12, 0, 0x4B, 0x4B, 0x4B, 0x4B}));
    EXPECT_TRUE(m_received.messages.empty());
}

TEST_F(DLTXDownlinkTest, ShortOrMissingFramesFail)
{
    EXPECT_FALSE(m_processor.ParseMsg(nullptr, 8));
    EXPECT_TRUE(m_log.Contains("ERROR ParseMsg(): currentMsg.m_pBuffer == NULL"));
    EXPECT_FALSE(ParseBytes({3, 0, 0x11}));
    EXPECT_TRUE(m_log.Contains("ERROR ParseMsg(): currentMsg.m_nBufferSize < 4"));
    // A header without messages is a valid frame that delivers nothing, so four bytes is the
    // smallest size accepted.
    EXPECT_TRUE(ParseBytes({4, 0, 0x11, 0}));
    EXPECT_TRUE(m_received.messages.empty());
}

TEST_F(DLTXDownlinkTest, LampTriplesBecomeOneLampUpdateEach)
{
    // 0xA3 announces three bytes. 0x81 gives module 1, the low four bits of 0x2F give state 15,
    // and 0x0B (11) splits into colour 1 from its lowest bit and button 5 from the rest.
    ASSERT_TRUE(Parse({0xA3, 0x81, 0x2F, 0x0B}));
    ASSERT_EQ(1u, m_received.messages.size());
    EXPECT_EQ((std::vector<int>{1, 15, 1, 5}), m_received.messages[0].values);
    // Six bytes hold two triples: 0x0E gives colour 0 and button 7, 0x15 gives colour 1 and button
    // 10. The 0x4B after them is a message of its own.
    ASSERT_TRUE(Parse({0xA6, 0x80, 0x22, 0x0E, 0x83, 0x20, 0x15, 0x4B}));
    ASSERT_EQ(4u, m_received.messages.size());
    EXPECT_EQ((std::vector<int>{0, 2, 0, 7}), m_received.messages[1].values);
    EXPECT_EQ((std::vector<int>{3, 0, 1, 10}), m_received.messages[2].values);
    EXPECT_EQ((std::vector<int>{0x4B}), m_received.messages[3].values);
}

TEST_F(DLTXDownlinkTest, OneByteMessagesByTheirCode)
{
    // The ringer update has several codes: 0x4B and 0xC9 yield the same type, and the byte itself
    // is kept as the ringer state.
    ASSERT_TRUE(Parse({0x4B, 0x80, 0x82, 0x83, 0x84, 0x88, 0x89, 0x95, 0xC9}));
    EXPECT_EQ((std::vector<int>{DLTX_RINGER_UPDATE, DLTX_DESTRUCTIVE_RESET, DLTX_ACTIVATE_TERMINAL,
                                DLTX_DEACTIVATE_TERMINAL, DLTX_DISCONNECT, DLTX_SWITCH_HOOK_QUERY, DLTX_OFF_HOOK_ALERT,
                                DLTX_IP_EMERGENCY_CALL_DENIED, DLTX_RINGER_UPDATE}),
              m_received.Types());
    EXPECT_EQ((std::vector<int>{0xC9}), m_received.messages.back().values);
}

TEST_F(DLTXDownlinkTest, AnUnknownNonTransparentByteEndsTheFrame)
{
    // With no length to skip by, the parser can't find the next message after 0x02. What was
    // delivered before it stays delivered, though ParseMsg returns false.
    EXPECT_FALSE(Parse({0x4B, 0x02, 0x4B}));
    EXPECT_EQ((std::vector<int>{DLTX_RINGER_UPDATE}), m_received.Types());
    EXPECT_TRUE(m_log.Contains("ProcessDownlink: Unknown non-transparent downlink. Parsing cannot continue."));
    EXPECT_TRUE(m_log.Contains("DLTXReceived: failed to parse DLTX Msg"));
}

TEST_F(DLTXDownlinkTest, UnknownTransparentMessagesAreSkippedByTheirLength)
{
    // Four unknown messages in a row, of 2, 3, 3 and 2 bytes. Only the 0x4B at the end is
    // delivered, so an unknown code costs its own message and not the frame.
    ASSERT_TRUE(Parse({0xA2, 0x55, 0x66, 0xA3, 0x80, 0x19, 0x40, 0xA3, 0x80, 0x18, 0x55, 0xA2, 0xE1, 0x47, 0x4B}));
    EXPECT_EQ((std::vector<int>{DLTX_RINGER_UPDATE}), m_received.Types());
    EXPECT_TRUE(m_log.Contains("Unknown transparent downlink-0x80-19. Skipping"));
    EXPECT_TRUE(m_log.Contains("Unknown transparent downlink-0x18- 55. Skipping"));
}

TEST_F(DLTXDownlinkTest, ServiceLinkAndRingbackMessages)
{
    // All three share 0x80 0x18; the third byte tells them apart.
    ASSERT_TRUE(Parse({0xA3, 0x80, 0x18, 0x40, 0xA3, 0x80, 0x18, 0x08, 0xA3, 0x80, 0x18, 0x07}));
    EXPECT_EQ((std::vector<int>{DLTX_SERVICE_LINK_UP, DLTX_SERVICE_LINK_DOWN, DLTX_RINGBACK_REMOVED}),
              m_received.Types());
}

TEST_F(DLTXDownlinkTest, TransparentMessagesNeedingBytesPastTheFrameFail)
{
    // At the frame's last byte.
    EXPECT_FALSE(Parse({0x4B, 0xA0}));
    EXPECT_TRUE(m_log.Contains("ERROR: ProcessTransparentDownlink: nBufferSize <= 0"));
    // Announcing more bytes than the frame holds.
    EXPECT_FALSE(Parse({0xA5, 0x80, 0x18}));
    EXPECT_TRUE(m_log.Contains("ProcessTransparentDownlink: invalid length"));
    // A code whose bytes are missing from the message.
    EXPECT_FALSE(Parse({0xA2, 0x80, 0x18, 0x4B}));
    EXPECT_FALSE(Parse({0xA1, 0xE1, 0x4B}));
    EXPECT_FALSE(Parse({0xA3, 0xE1, 0x45, 0x01, 0x4B}));
    // The two-byte header shorter than itself.
    EXPECT_FALSE(Parse({0xBF, 0x00, 0x4B}));
    EXPECT_EQ((std::vector<int>{DLTX_RINGER_UPDATE}), m_received.Types());
}

TEST_F(DLTXDownlinkTest, AFrameShorterThanAnnouncedIsReadToItsEnd)
{
    ASSERT_TRUE(Parse({0x4B, 0x4C}, 40));
    // The logged 39 is one below the announced 40.
    EXPECT_TRUE(m_log.Contains("ParseMsg: received msg size 6 is less than the size specified in msg 39"));
    EXPECT_EQ(2u, m_received.messages.size());
    // One byte short: the last byte received is the last read.
    ASSERT_TRUE(Parse({0x4B, 0x4D}, 7));
    EXPECT_EQ(4u, m_received.messages.size());
    EXPECT_EQ((std::vector<int>{0x4D}), m_received.messages.back().values);
    // A frame announcing fewer bytes ends there.
    ASSERT_TRUE(Parse({0x4B, 0x02}, 5));
    EXPECT_EQ(5u, m_received.messages.size());
}

TEST_F(DLTXDownlinkTest, CallLogEntriesHoldTwoTextsOfAtMost49Characters)
{
    // An entry is code 0x01, an index, the first text, 0x1F, the second text and a closing 0x00.
    // Its texts go through the display's character table, so 0x80 becomes U+0393.
    std::vector<uint8_t> frame = {0, 0, 0x11, 0, 0x01, 7};
    const std::string first(49, 'a');
    frame.insert(frame.end(), first.begin(), first.end());
    frame.push_back(0x1F);
    frame.insert(frame.end(), {'4', '7', 0x80});
    frame.push_back(0x00);
    frame.push_back(0x4B);
    frame[0] = static_cast<uint8_t>(frame.size());
    ASSERT_TRUE(ParseBytes(frame));
    ASSERT_EQ(2u, m_received.messages.size());
    EXPECT_EQ((std::vector<int>{7}), m_received.messages[0].values);
    EXPECT_EQ(std::wstring(49, L'a') + L"|47\u0393", m_received.messages[0].text);

    // A fiftieth character makes the first text too long. The entry is refused, not shortened, and
    // the count of messages stays at 2.
    frame.insert(frame.begin() + 6, 'a');
    frame[0] = static_cast<uint8_t>(frame.size());
    EXPECT_FALSE(ParseBytes(frame));
    // Here the closing 0x00 is absent, and in the next frame the index.
    EXPECT_FALSE(Parse({0x01, 7, 'a', 0x1F, 'b'}));
    EXPECT_FALSE(Parse({0x01}));
    EXPECT_EQ(2u, m_received.messages.size());
}

TEST_F(DLTXDownlinkTest, ButtonLabelsInBytesAndInUtf8)
{
    // After 0xE1 0x45 come the button number, 12, and a flag byte, in which 0x08 marks a call
    // appearance.
    ASSERT_TRUE(Parse({0xA7, 0xE1, 0x45, 0x0C, 0x08, 'D', 'r', 'o'}));
    ASSERT_EQ(1u, m_received.messages.size());
    EXPECT_EQ((std::vector<int>{12, 0, 0, 1}), m_received.messages[0].values);
    EXPECT_EQ(L"Dro", m_received.messages[0].text);
    // The two-byte header; three characters, one of them two bytes long.
    ASSERT_TRUE(Parse({0xBF, 0x0A, 0xE1, 0x45, 0x03, 0x80, 0x03, 'S', 0xC3, 0xB8, 'n'}));
    ASSERT_EQ(2u, m_received.messages.size());
    EXPECT_EQ((std::vector<int>{3, 1, 1, 0}), m_received.messages[1].values);
    EXPECT_EQ(L"S\u00F8n", m_received.messages[1].text);
    // An invalid sequence adds nothing; a sequence past the message fails it.
    ASSERT_TRUE(Parse({0xA7, 0xE1, 0x45, 0x03, 0x80, 0x02, 0x80, 'x'}));
    EXPECT_EQ(L"x", m_received.messages[2].text);
    EXPECT_TRUE(m_log.Contains("MultiByteToWideChar: ERROR = "));
    // The seventh and last byte of the message is 0xC3; its second half, 0xB8, lies beyond the
    // announced length.
    EXPECT_FALSE(Parse({0xA7, 0xE1, 0x45, 0x03, 0x80, 0x02, 'x', 0xC3, 0xB8}));
    EXPECT_FALSE(Parse({0xA7, 0xE1, 0x45, 0x03, 0x80, 0x03, 'x', 'y', 0x4B}));
    EXPECT_EQ(3u, m_received.messages.size());
}

TEST_F(DLTXDownlinkTest, AlternateButtonLabelsKeepTheirBytes)
{
    // Flag byte 0x03 sets both dynamic flags. 0xE9 is neither looked up in the character table nor
    // read as UTF-8.
    ASSERT_TRUE(Parse({0xA6, 0xE1, 0x46, 0x04, 0x03, 'a', 0xE9}));
    ASSERT_EQ(1u, m_received.messages.size());
    EXPECT_EQ((std::vector<int>{4, 1, 1}), m_received.messages[0].values);
    EXPECT_EQ(std::wstring(L"a") + wchar_t(char(0xE9)), m_received.messages[0].text);
}

TEST_F(DLTXDownlinkTest, DisplayTextIsWrittenAtTheCursorAndItsRowDelivered)
{
    // ESC [ 2 ; 3 H, then text; ESC T delivered at once.
    ASSERT_TRUE(Parse({0xB0, 0xE3, 0x1B, '[', 2, ';', 3, 'H', 'H', 'i', 0x80, 0x1B, 'T', 1, 2, 3, 4}));
    ASSERT_EQ(2u, m_received.messages.size());
    EXPECT_EQ(DLTX_ESC_T, m_received.messages[0].type);
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), m_received.messages[0].values);
    EXPECT_EQ(DLTX_LOAD_PRIMARY_DISPLAY_BUFFER, m_received.messages[1].type);
    EXPECT_EQ((std::vector<int>{0}), m_received.messages[1].values);
    const std::wstring row = m_received.messages[1].text;
    ASSERT_EQ(80u, row.size());
    EXPECT_EQ(L"   Hi\u0393", row.substr(0, 6));
    EXPECT_EQ(2, m_processor.Display().CursorRow());
    EXPECT_EQ(6, m_processor.Display().CursorColumn());
    // The two-byte header carries UTF-8 text.
    ASSERT_TRUE(Parse({0xBF, 0x05, 0xE3, 'x', 0xC3, 0xB8}));
    EXPECT_EQ((std::vector<int>{1}), m_received.messages[2].values);
    EXPECT_EQ(L"   Hi\u0393x\u00F8", m_received.messages[2].text.substr(0, 8));
}

} // namespace
