#include "manager/signal/SipTraceFile.h"
#include "manager/signal/SipTraceFragments.h"

#include "core/base/Logger.h"
#include "core/base/TextConversion.h"
#include "core/log/FileLogger.h"
#include "core/params/ParameterNumbers.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/config/ParameterSpecDocument.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

const char kRegisterOk[] =
    "SIP/2.0 200 OK\r\nVia: SIP/2.0/TCP 127.0.0.1:5070\r\nCSeq: 1 REGISTER\r\nContent-Length: 0\r\n\r\n";
const char kMessage[] = "MESSAGE sip:a@h SIP/2.0\r\nCSeq: 2 MESSAGE\r\nContent-Length: 5\r\n\r\nhello";

// The trace switched on into a fresh folder, the logger at debug level with
// the SIGNAL category on; Entries() stops the trace and reads what it wrote.
class SipTraceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_folder.Path().empty());
        Utils::CLogger* log = Utils::Log();
        log->SetLocalLogLevel(Utils::LOG_DEBUG);
        log->SetLogCategories(L"SIGNAL");
        CSipTraceFile::SwitchByLevel(7, Folder(), 100);
        ASSERT_TRUE(CSipTraceFile::IsOn());
    }
    void TearDown() override
    {
        CSipTraceFile::Stop();
        Utils::Log()->SetLocalLogLevel(Utils::LOG_ERROR);
    }

    Utils::CStringW Folder() const { return Utils::MultiByteToWideString(m_folder.Path().c_str()) + L"/"; }
    std::string FilePath() const { return m_folder.Path() + "/SIPMessages.txt"; }

    // The message of every entry written, its line breaks back in place.
    std::vector<std::string> Entries()
    {
        CSipTraceFile::Stop();
        std::ifstream file(FilePath());
        std::vector<std::string> entries;
        for (std::string line; std::getline(file, line);) {
            const size_t bar = line.find(" | ");
            if (bar == std::string::npos)
                continue;
            std::string entry;
            for (size_t i = bar + 3; i < line.size(); ++i) {
                if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == 'r' || line[i + 1] == 'n')) {
                    entry.push_back(line[++i] == 'r' ? '\r' : '\n');
                    continue;
                }
                entry.push_back(line[i]);
            }
            entries.push_back(entry);
        }
        return entries;
    }

    static std::string Received(const char* peer, const std::string& message)
    {
        return "RECEIVED from " + std::string(peer) + " Length= " + std::to_string(message.size()) + "\n{\n" + message +
               "}";
    }

    TempDir m_folder;
    CSipTraceFragments m_trace;
};

} // namespace

TEST_F(SipTraceTest, CompleteMessagesAreWrittenOneEntryEach)
{
    m_trace.OnRawSipMessageReceived(kRegisterOk, 0, "127.0.0.1", 5070);
    // Two messages in one read.
    const std::string two = std::string(kMessage) + kRegisterOk;
    m_trace.OnRawSipMessageReceived(two.c_str(), 0, "127.0.0.1", 5070);
    // A message in two reads: nothing for the first.
    const std::string whole = kMessage;
    m_trace.OnRawSipMessageReceived(whole.substr(0, 30).c_str(), 0, "h.example", 0);
    m_trace.OnRawSipMessageReceived(whole.substr(30).c_str(), 0, "h.example", 0);
    // Empty text changes nothing.
    m_trace.OnRawSipMessageReceived("", 0, "127.0.0.1", 5070);
    m_trace.OnRawSipMessageSent(kMessage, 25, "10.0.0.1", 5060);
    EXPECT_EQ(0u, m_trace.GetPendingCount());

    const std::vector<std::string> expected = {
        Received("127.0.0.1:5070", kRegisterOk),
        Received("127.0.0.1:5070", kMessage),
        Received("127.0.0.1:5070", kRegisterOk),
        Received("h.example", kMessage),
        "SENT to 10.0.0.1:5060 Length= 25\n{\nMESSAGE sip:a@h SIP/2.0\r\n}",
    };
    EXPECT_EQ(expected, Entries());
}

TEST_F(SipTraceTest, IncompleteTextWaitsPerPeer)
{
    const std::string whole = kMessage;
    const std::string head = whole.substr(0, 40);
    const std::string tail = whole.substr(40);
    // Two peers that differ only in port.
    m_trace.OnRawSipMessageReceived(head.c_str(), 0, "127.0.0.1", 5070);
    m_trace.OnRawSipMessageReceived(head.c_str(), 0, "127.0.0.1", 5072);
    EXPECT_EQ(2u, m_trace.GetPendingCount());
    // The rest, followed by a whole message, completes the first peer's.
    const std::string rest = tail + kRegisterOk;
    m_trace.OnRawSipMessageReceived(rest.c_str(), 0, "127.0.0.1", 5072);
    m_trace.OnRawSipMessageReceived(tail.c_str(), 0, "127.0.0.1", 5070);
    EXPECT_EQ(0u, m_trace.GetPendingCount());

    // Without Content-Length a message waits for the next data, even when
    // that is a whole message of its own.
    const char noLength[] = "OPTIONS sip:h SIP/2.0\r\nl: 0\r\n\r\n";
    m_trace.OnRawSipMessageReceived(noLength, 0, "127.0.0.1", 5074);
    m_trace.OnRawSipMessageReceived(kRegisterOk, 0, "127.0.0.1", 5074);
    EXPECT_EQ(1u, m_trace.GetPendingCount());

    // An incomplete first piece from a peer without pending text: the rest
    // of the read is not written. A NOTIFY is cut before the status line of
    // its body, so its first piece is incomplete.
    const char notify[] = "NOTIFY sip:a SIP/2.0\r\nContent-Length: 16\r\n\r\nSIP/2.0 200 OK\r\n";
    m_trace.OnRawSipMessageReceived(notify, 0, "127.0.0.1", 5076);
    EXPECT_EQ(2u, m_trace.GetPendingCount());

    const std::vector<std::string> expected = {
        Received("127.0.0.1:5072", kMessage),
        Received("127.0.0.1:5072", kRegisterOk),
        Received("127.0.0.1:5070", kMessage),
    };
    EXPECT_EQ(expected, Entries());
}

TEST_F(SipTraceTest, SecretsAreMaskedAndLengthCountsTheBytesReceived)
{
    const std::string invite =
        "INVITE sip:1000@h;qelto-zq-agent-password=1234 SIP/2.0\r\nContent-Length: 87\r\n\r\n"
        "<x><password> pw </password></x>\r\na=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:S2V5|2^20\r\n";
    ASSERT_EQ(87u, invite.size() - invite.find("\r\n\r\n") - 4);
    m_trace.OnRawSipMessageReceived(invite.c_str(), 0, "127.0.0.1", 5070);
    m_trace.OnRawSipMessageSent(invite.c_str(), static_cast<int32_t>(invite.size()), "127.0.0.1", 5070);

    const std::string masked =
        "INVITE sip:1000@h;qelto-zq-agent-password=*** SIP/2.0\r\nContent-Length: 87\r\n\r\n"
        "<x><password> *** </password></x>\r\na=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:***|2^20\r\n";
    const std::string length = " Length= " + std::to_string(invite.size()) + "\n{\n";
    const std::vector<std::string> expected = {
        "RECEIVED from 127.0.0.1:5070" + length + masked + "}",
        "SENT to 127.0.0.1:5070" + length + masked + "}",
    };
    EXPECT_EQ(expected, Entries());
}

TEST_F(SipTraceTest, NothingBelowDebugLevel)
{
    Utils::Log()->SetLocalLogLevel(Utils::LOG_INFO);
    m_trace.OnRawSipMessageReceived(kRegisterOk, 0, "127.0.0.1", 5070);
    m_trace.OnRawSipMessageReceived("INVITE partial", 0, "127.0.0.1", 5070);
    m_trace.OnRawSipMessageSent(kRegisterOk, 10, "127.0.0.1", 5070);
    EXPECT_EQ(0u, m_trace.GetPendingCount());
    EXPECT_TRUE(Entries().empty());
}

TEST_F(SipTraceTest, PendingTextIsBounded)
{
    // A peer that never sends a Content-Length: once its pending text
    // passes the bound it is written as it is and dropped.
    const std::string head = "INVITE sip:h SIP/2.0\r\n" + std::string(40000, 'a');
    const std::string more(40000, 'b');
    m_trace.OnRawSipMessageReceived(head.c_str(), 0, "127.0.0.1", 5070);
    EXPECT_EQ(1u, m_trace.GetPendingCount());
    m_trace.OnRawSipMessageReceived(more.c_str(), 0, "127.0.0.1", 5070);
    EXPECT_EQ(0u, m_trace.GetPendingCount());

    // Peers with pending text are bounded: the oldest is written to make room.
    for (uint16_t port = 1000; port < 1000 + CSipTraceFragments::kMaxPendingPeers + 1; ++port)
        m_trace.OnRawSipMessageReceived("BYE sip:h SIP/2.0\r\n", 0, "127.0.0.1", port);
    EXPECT_EQ(CSipTraceFragments::kMaxPendingPeers, m_trace.GetPendingCount());

    const std::vector<std::string> entries = Entries();
    ASSERT_EQ(2u, entries.size());
    // The logger cuts the long entry; its length is the whole text's.
    EXPECT_EQ(0u, entries[0].find("RECEIVED from 127.0.0.1:5070 Length= " + std::to_string(head.size() + more.size())));
    EXPECT_EQ(Received("127.0.0.1:1000", "BYE sip:h SIP/2.0\r\n"), entries[1]);
}

TEST(SipTraceFile, SizePerFileFollowsTheConfiguredLogFileSize)
{
    EXPECT_EQ(167690, CSipTraceFile::FileSizeLimit(100));
    EXPECT_EQ(8306, CSipTraceFile::FileSizeLimit(5));
    EXPECT_EQ(838778, CSipTraceFile::FileSizeLimit(500));
}

TEST(SipTraceFile, LevelSwitchesTheFile)
{
    TempDir folder;
    const Utils::CStringW path = Utils::MultiByteToWideString(folder.Path().c_str()) + L"/";
    const std::string file = folder.Path() + "/SIPMessages.txt";
    std::ofstream(file) << "previous run\n";

    CSipTraceFile::SwitchByLevel(5, path, 100);
    EXPECT_FALSE(CSipTraceFile::IsOn());
    CSipTraceFile::SwitchByLevel(6, path, 100);
    ASSERT_TRUE(CSipTraceFile::IsOn());
    {
        ZH_LOCK_SCOPE(CSipTraceFile::GetLock());
        EXPECT_EQ(file, CSipTraceFile::GetFileAdaptor()->GetPath());
    }
    // The previous file was set aside as the first numbered one.
    std::ifstream previous(folder.Path() + "/SIPMessages_1.txt");
    std::stringstream text;
    text << previous.rdbuf();
    EXPECT_EQ("previous run\n", text.str());
    // A running trace stays as it is; a lower level ends it.
    CSipTraceFile::SwitchByLevel(7, path, 5);
    EXPECT_TRUE(CSipTraceFile::IsOn());
    CSipTraceFile::SwitchByLevel(3, path, 100);
    EXPECT_FALSE(CSipTraceFile::IsOn());
    // On again in the same run: this run's file goes on, the previous run's
    // stays where it was set aside.
    std::ofstream(file, std::ios::app) << "this run\n";
    CSipTraceFile::SwitchByLevel(7, path, 100);
    EXPECT_TRUE(CSipTraceFile::IsOn());
    CSipTraceFile::Stop();
    EXPECT_EQ(TestFiles::ReadFileText(file), "this run\n");
    EXPECT_EQ(TestFiles::ReadFileText(folder.Path() + "/SIPMessages_1.txt"), "previous run\n");
}

TEST(SipTraceFile, ConfigurationGivesLevelFolderAndSize)
{
    TempDir home;
    ScopedEnv env("QELTO_AGENT_HOME", home.Path().c_str());
    Config::CConfigurationManager configuration;
    const std::string_view document = Config::ParameterSpecDocument();
    ASSERT_TRUE(configuration.InitializeFromSpecification(
        Utils::MultiByteToWideString(document.data(), static_cast<int>(document.size())), 0, nullptr));
    configuration.SetApplicationDataPath(L"agent");

    // The configured default level (3) leaves the trace off.
    CSipTraceFile::Configure(configuration);
    EXPECT_FALSE(CSipTraceFile::IsOn());

    ASSERT_EQ(Config::CONFIG_SUCCESS, configuration.SetIntParameter(Config::Param::LocalLogLevel, 6));
    CSipTraceFile::Configure(configuration);
    ASSERT_TRUE(CSipTraceFile::IsOn());
    {
        ZH_LOCK_SCOPE(CSipTraceFile::GetLock());
        const std::string expected =
            Utils::WideToUtf8(configuration.GetLogDirectory()).GetString() + std::string("SIPMessages.txt");
        EXPECT_EQ(expected, CSipTraceFile::GetFileAdaptor()->GetPath());
        EXPECT_NE(std::string::npos, expected.find("/agent/LogFiles/"));
    }

    ASSERT_EQ(Config::CONFIG_SUCCESS, configuration.SetIntParameter(Config::Param::LocalLogLevel, 5));
    CSipTraceFile::Configure(configuration);
    EXPECT_FALSE(CSipTraceFile::IsOn());
}

TEST(SipTraceFile, WritersAndSwitchesFromSeveralThreads)
{
    TempDir folder;
    const Utils::CStringW path = Utils::MultiByteToWideString(folder.Path().c_str()) + L"/";
    Utils::Log()->SetLocalLogLevel(Utils::LOG_DEBUG);
    Utils::Log()->SetLogCategories(L"SIGNAL");
    CSipTraceFragments first;
    CSipTraceFragments second;
    std::atomic<bool> stop{false};
    auto writer = [&stop](CSipTraceFragments& trace, uint16_t port) {
        while (!stop.load()) {
            trace.OnRawSipMessageReceived("INVITE sip:a SIP/2.0\r\nContent-", 0, "127.0.0.1", port);
            trace.OnRawSipMessageReceived("Length: 0\r\n\r\n", 0, "127.0.0.1", port);
            trace.OnRawSipMessageSent(kRegisterOk, 20, "127.0.0.1", port);
        }
    };
    std::thread a(writer, std::ref(first), 5070);
    std::thread b(writer, std::ref(second), 5072);
    for (int i = 0; i < 20; ++i) {
        CSipTraceFile::SwitchByLevel(7, path, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        CSipTraceFile::Stop();
    }
    stop = true;
    a.join();
    b.join();
    Utils::Log()->SetLocalLogLevel(Utils::LOG_ERROR);
    EXPECT_LE(first.GetPendingCount(), 1u);
    EXPECT_LE(second.GetPendingCount(), 1u);
}
