#include "endpoint/LoggerInterface.h"

#include "core/base/LogCategories.h"
#include "manager/message/BaseMessageListener.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/MessageCategory.h"
#include "message/MessageTypeIds.h"
#include "message/SearchDebugLogMessages.h"
#include "testing/LogCapture.h"
#include "testing/pattern/TextPattern.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// The lines a logger of the test's own hands to its output.
class CLines : public Utils::ILogAdaptor {
public:
    struct CLine {
        int level;
        int category;
        std::string message;
    };
    bool Start() override { return true; }
    void Stop() override {}
    bool IsStarted() const override { return true; }
    void Write(const Utils::CLogEntry& entry) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.push_back({entry.level, entry.category, std::string(entry.message)});
    }
    std::vector<CLine> Take()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::move(m_lines);
    }

private:
    std::mutex m_mutex;
    std::vector<CLine> m_lines;
};

// A requester on the bus: keeps what the manager posts to it.
class CRequester : public CBaseMessageListener {
public:
    CRequester() { GetMessageManager()->AddMessageListener(this); }
    ~CRequester() override { GetMessageManager()->RemoveMessageListener(this); }
    void Post(const Msg::MessagePtr& message) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_messages.push_back(message);
    }
    std::vector<Msg::MessagePtr> Take()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::move(m_messages);
    }
    // The first response to arrive within five seconds, else null.
    std::shared_ptr<Msg::CBaseResponse> WaitForResponse()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            std::vector<Msg::MessagePtr> taken = Take();
            if (!taken.empty())
                return std::dynamic_pointer_cast<Msg::CBaseResponse>(taken.front());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return nullptr;
    }

private:
    std::mutex m_mutex;
    std::vector<Msg::MessagePtr> m_messages;
};

// A logger interface over a logger of the test's own, with a fresh category
// table (the 72 built-in entries), asked directly as the default listener
// would.
class LoggerInterfaceTest : public ::testing::Test {
protected:
    LoggerInterfaceTest() { logger.AddLogAdaptor(&lines, true); }

    // Hands the request over as coming from the requester; the one response
    // it got back.
    std::shared_ptr<Msg::CBaseResponse> Ask(Msg::CBaseRequest& request)
    {
        request.senderId = requester.GetListenerId();
        request.clientId = 7;
        request.requestId = ++lastRequestId;
        loggerInterface.OnMessageReceived(&request);
        std::vector<Msg::MessagePtr> responses = requester.Take();
        EXPECT_EQ(1u, responses.size());
        return responses.empty() ? nullptr : std::dynamic_pointer_cast<Msg::CBaseResponse>(responses.front());
    }

    void ExpectAnswers(const std::shared_ptr<Msg::CBaseResponse>& response, int typeId, unsigned status,
                       const wchar_t* reason)
    {
        ASSERT_NE(nullptr, response);
        EXPECT_EQ(typeId, response->typeId);
        EXPECT_EQ(status, response->statusCode);
        EXPECT_TRUE(response->reason == reason);
        EXPECT_EQ(lastRequestId, response->requestId);
        EXPECT_EQ(7u, response->clientId);
        EXPECT_EQ(requester.GetListenerId(), response->senderId);
    }

    Utils::CLogger logger;
    CLines lines;
    CLoggerInterface loggerInterface{logger};
    CRequester requester;
    unsigned lastRequestId = 0;
};

Msg::CSendLogMessageRequest LogRequest(int level, bool addTimeStamp, const wchar_t* text)
{
    Msg::CSendLogMessageRequest request;
    request.logLevel = level;
    request.logCategory = Utils::LOG_CAT_CORE;
    request.logMsg = text;
    request.addTimeStamp = addTimeStamp;
    return request;
}

TEST_F(LoggerInterfaceTest, LogLinesFollowTheLevelAndTimeStampTable)
{
    // Whether the line is written under three settings: only emergency lines
    // allowed; every level allowed with the line's category switched off;
    // and switched on.
    struct Case {
        int level;
        bool addTimeStamp;
        bool strict;
        bool categoryOff;
        bool categoryOn;
    };
    const Case cases[] = {
        {0, true, true, true, true},      {0, false, true, true, true},
        {1, true, false, true, true},     {1, false, true, true, true},
        {2, true, true, true, true},      {2, false, true, true, true},
        {3, true, false, true, true},     {3, false, false, true, true},
        {4, true, false, true, true},     {4, false, true, true, true},
        {5, true, false, true, true},     {5, false, true, true, true},
        {6, true, false, false, true},    {6, false, false, false, true},
        {7, true, false, false, true},    {7, false, false, false, true},
        {8, true, true, true, true},      {-1, false, true, true, true},
    };
    enum { STRICT, CATEGORY_OFF, CATEGORY_ON };
    for (int setting : {STRICT, CATEGORY_OFF, CATEGORY_ON}) {
        logger.SetLocalLogLevel(setting == STRICT ? Utils::LOG_EMERGENCY : Utils::LOG_DEBUG);
        logger.SetLocalLoggingEnabled(setting != STRICT);
        logger.SetLogCategories(setting == CATEGORY_ON ? L"CORE" : L"");
        lines.Take();  // the logger's own lines on the changes
        for (const Case& c : cases) {
            SCOPED_TRACE("setting " + std::to_string(setting) + ", level " + std::to_string(c.level) +
                         (c.addTimeStamp ? ", time stamp" : ", no time stamp"));
            Msg::CSendLogMessageRequest request = LogRequest(c.level, c.addTimeStamp, L"agent state changed");
            ExpectAnswers(Ask(request), Msg::eMSG_SEND_LOG_MESSAGE_RESPONSE, 0, L"success");
            const bool written = setting == STRICT ? c.strict : setting == CATEGORY_OFF ? c.categoryOff : c.categoryOn;
            std::vector<CLines::CLine> got = lines.Take();
            ASSERT_EQ(written ? 1u : 0u, got.size());
            if (written) {
                EXPECT_EQ(c.level, got[0].level);
                EXPECT_EQ(Utils::LOG_CAT_CORE, got[0].category);
                EXPECT_EQ("agent state changed", got[0].message);
            }
        }
    }
}

TEST_F(LoggerInterfaceTest, LogTextIsWrittenAsItStands)
{
    const wchar_t* texts[] = {L"%s %d %n %ls %08x", L"100% done %", L"%%s", L"Gr\u00fc\u00dfe %S"};
    const char* written[] = {"%s %d %n %ls %08x", "100% done %", "%%s", "Gr\303\274\303\237e %S"};
    for (size_t i = 0; i < 4; ++i) {
        Msg::CSendLogMessageRequest request = LogRequest(Utils::LOG_CRITICAL, true, texts[i]);
        ExpectAnswers(Ask(request), Msg::eMSG_SEND_LOG_MESSAGE_RESPONSE, 0, L"success");
        std::vector<CLines::CLine> got = lines.Take();
        ASSERT_EQ(1u, got.size());
        EXPECT_EQ(written[i], got[0].message);
    }
}

TEST(LoggerInterface, CategoriesAreAddedAtTheNextFreeIdUntilOneIsRefused)
{
    struct Case {
        std::vector<int> ids;
        unsigned status;
        const wchar_t* reason;
        int countAfter;
    };
    const Case cases[] = {
        {{72, 73}, 0, L"Success", 74},
        {{73}, 14, L"Invalid Category ID", 72},
        {{72, 74}, 14, L"Invalid Category ID", 73},
        {{72, 74, 73}, 14, L"Invalid Category ID", 73},
        {{-1}, 14, L"Invalid Category ID", 72},
        {{71}, 14, L"Invalid Category ID", 72},
        {{}, 0, L"Success", 72},
    };
    for (const Case& c : cases) {
        std::string ids;
        for (int id : c.ids)
            ids += std::to_string(id) + " ";
        SCOPED_TRACE("ids " + ids);
        // A fresh logger per case: its table holds the built-in entries only.
        Utils::CLogger logger;
        CLines lines;
        logger.AddLogAdaptor(&lines, true);
        CLoggerInterface loggerInterface{logger};
        CRequester requester;
        ASSERT_EQ(Utils::LOG_CAT_BUILTIN_COUNT, logger.GetCategoryCount());

        Msg::CAddLogCategoriesRequest request;
        for (int id : c.ids) {
            CLogCategoryList entry;
            entry.categoryId = id;
            entry.categoryName.Set(Utils::CStringW(L"APP") + Utils::CStringW(std::to_wstring(id).c_str()));
            request.logCategoryList.Add(entry);
        }
        request.senderId = requester.GetListenerId();
        request.requestId = 31;
        loggerInterface.OnMessageReceived(&request);

        std::vector<Msg::MessagePtr> responses = requester.Take();
        ASSERT_EQ(1u, responses.size());
        auto response = std::dynamic_pointer_cast<Msg::CAddLogCategoriesResponse>(responses.front());
        ASSERT_NE(nullptr, response);
        EXPECT_EQ(c.status, response->statusCode);
        EXPECT_TRUE(response->reason == c.reason);
        EXPECT_EQ(31u, response->requestId);
        EXPECT_EQ(c.countAfter, logger.GetCategoryCount());
        for (int id = Utils::LOG_CAT_BUILTIN_COUNT; id < c.countAfter; ++id)
            EXPECT_EQ("APP" + std::to_string(id), logger.GetCategoryName(id));
        // A refusal says which id and which one was expected.
        std::vector<CLines::CLine> logged = lines.Take();
        if (c.status == 0) {
            EXPECT_TRUE(logged.empty());
        } else {
            ASSERT_EQ(1u, logged.size());
            EXPECT_NE(std::string::npos, logged[0].message.find(
                "refused, the next free id is " + std::to_string(c.countAfter)));
        }
    }
}

TEST_F(LoggerInterfaceTest, OtherMessagesAreIgnored)
{
    logger.SetLocalLogLevel(Utils::LOG_DEBUG);
    lines.Take();
    Msg::CSendLogMessageRequest otherCategory = LogRequest(Utils::LOG_CRITICAL, true, L"not for the logger");
    otherCategory.category = Msg::MSG_CATEGORY_USER_SETTINGS;
    Msg::CBaseMessage bareMessage;  // the type id of a log request, not its class
    bareMessage.typeId = Msg::eMSG_SEND_LOG_MESSAGE_REQUEST;
    bareMessage.category = Msg::MSG_CATEGORY_LOGGING;
    Msg::CSendLogMessageResponse response;
    Msg::CAddLogCategoriesResponse categoriesResponse;
    for (Msg::CBaseMessage* message : std::vector<Msg::CBaseMessage*>{
             &otherCategory, &bareMessage, &response, &categoriesResponse, nullptr}) {
        if (message)
            message->senderId = requester.GetListenerId();
        loggerInterface.OnMessageReceived(message);
    }
    EXPECT_TRUE(requester.Take().empty());
    EXPECT_TRUE(lines.Take().empty());
}

TEST(LoggerInterface, AnswersRequestsOnTheDefaultListenerUntilReleased)
{
    LogCapture log;
    CLoggerInterface* loggerInterface = CLoggerInterface::GetInstance();
    EXPECT_EQ(loggerInterface, CLoggerInterface::GetInstance());
    EXPECT_TRUE(loggerInterface->Initialize());
    ASSERT_EQ(0, GetMessageManager()->StartDefaultListener());
    CRequester requester;

    Msg::CSendLogMessageRequest line = LogRequest(Utils::LOG_CRITICAL, false, L"from a component: %s");
    line.clientId = 5;
    ASSERT_TRUE(requester.SendRequest(&line));
    std::shared_ptr<Msg::CBaseResponse> answer = requester.WaitForResponse();
    ASSERT_NE(nullptr, answer);
    EXPECT_EQ(Msg::eMSG_SEND_LOG_MESSAGE_RESPONSE, answer->typeId);
    EXPECT_EQ(line.requestId, answer->requestId);
    EXPECT_EQ(5u, answer->clientId);
    EXPECT_TRUE(TextPattern::Search(log.Text(), " CRT \\[[0-9]+\\] CORE \\| from a component: %s\n"));

    Utils::CLogger* processLogger = Utils::CLogger::GetInstance();
    const int next = processLogger->GetCategoryCount();
    Msg::CAddLogCategoriesRequest categories;
    CLogCategoryList entry;
    entry.categoryId = next;
    entry.categoryName.Set(L"PLUGIN");
    categories.logCategoryList.Add(entry);
    ASSERT_TRUE(requester.SendRequest(&categories));
    answer = requester.WaitForResponse();
    ASSERT_NE(nullptr, answer);
    EXPECT_EQ(Msg::eMSG_ADD_LOG_CATEGORIES_RESPONSE, answer->typeId);
    EXPECT_EQ(0u, answer->statusCode);
    EXPECT_EQ("PLUGIN", processLogger->GetCategoryName(next));

    // Released, it no longer answers.
    CLoggerInterface::ReleaseInstance();
    Msg::CSendLogMessageRequest late = LogRequest(Utils::LOG_CRITICAL, false, L"after release");
    ASSERT_TRUE(requester.SendRequest(&late));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(requester.Take().empty());
    GetMessageManager()->StopDefaultListener();
    EXPECT_FALSE(log.Contains("after release"));
}

} // namespace
