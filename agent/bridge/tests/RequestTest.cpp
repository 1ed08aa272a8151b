/*
 * Checks the sending side of the core adaptor: how requests are numbered, when the content of a
 * message may appear in the log, and that an event takes no number. Numbering is tested with
 * competing threads. The logging tests look for a unique client id or display text in the log, and
 * one installs a message manager hook to read the log at the moment of sending.
 */
#include "BridgeTesting.h"

#include "manager/message/IMessageManagerHook.h"
#include "message/CallMiscMessages.h"
#include "message/FeatureAgentMessages.h"
#include "message/LoginMessages.h"

#include <numeric>
#include <thread>

namespace BridgeTest {
namespace {

using RequestTest = AdaptorTest;

TEST_F(RequestTest, RequestsFromManyThreadsAreNumberedOnceEachFromOne)
{
    Started();
    constexpr int kThreads = 4;
    constexpr int kPerThread = 1000;
    // Sized before the threads start and never resized. Each thread appends only to its own inner
    // vector, so no lock is needed.
    std::vector<std::vector<int>> given(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([this, t, &given] {
            for (int i = 0; i < kPerThread; ++i) {
                Msg::CLogoffRequest request;
                const int id = adaptor->SendRequest(&request, false);
                EXPECT_EQ(request.requestId, static_cast<unsigned>(id));
                given[t].push_back(id);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    std::vector<int> all;
    for (const auto& ids : given)
        all.insert(all.end(), ids.begin(), ids.end());
    std::sort(all.begin(), all.end());
    // Four threads with 1000 requests each must yield exactly 1 to 4000. Comparing the sorted
    // lists catches a number given twice as well as a gap.
    std::vector<int> expected(kThreads * kPerThread);
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(all, expected);
}

TEST_F(RequestTest, ContentIsLoggedOnlyWithoutSecretsOrAPendingOrMissingNumber)
{
    Started();
    Msg::CLogoffRequest login;
    // Sent with false, so the first response to this number must be kept out of the log.
    const unsigned pending = static_cast<unsigned>(adaptor->SendRequest(&login, false));
    Msg::CLogoffRequest logout;
    const unsigned logged = static_cast<unsigned>(adaptor->SendRequest(&logout, true));

    // Each message carries a unique client id; its content was logged when
    // that id shows in the log.
    struct Case {
        const char* what;
        int kind;
        unsigned requestId;
        const wchar_t* text;
        bool contentLogged;
    };
    // The order matters for the two rows using the pending number: the first response uses up the
    // restriction, so the second is logged. Text is null in rows other than events, and only the
    // event branch reads it.
    const Case cases[] = {
        {"event", Msg::MSG_KIND_EVENT, 0, L"plain", true},
        {"event with the agent password marker", Msg::MSG_KIND_EVENT, 0, L"x qelto-zq-agent-password y", false},
        {"response without a number", Msg::MSG_KIND_RESPONSE, static_cast<unsigned>(-1), nullptr, false},
        {"request without a number", Msg::MSG_KIND_REQUEST, static_cast<unsigned>(-1), nullptr, false},
        {"response to a request sent unlogged", Msg::MSG_KIND_RESPONSE, pending, nullptr, false},
        {"second response to that request", Msg::MSG_KIND_RESPONSE, pending, nullptr, true},
        {"response to a request sent logged", Msg::MSG_KIND_RESPONSE, logged, nullptr, true},
        {"response to an unknown request", Msg::MSG_KIND_RESPONSE, 777777, nullptr, true},
    };
    unsigned clientId = 900000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++clientId;
        const std::string mark = "<clientId>" + std::to_string(clientId) + "</clientId>";
        if (c.kind == Msg::MSG_KIND_EVENT) {
            Msg::CPhoneDisplayEvent event;
            event.display = c.text;
            event.clientId = clientId;
            Dispatched(event);
            // Events are recognised by their display text; the other kinds by the client id.
            const std::string text = "<display>" + Bridge::Narrow(c.text) + "</display>";
            EXPECT_EQ(LogText().find(text) != std::string::npos, c.contentLogged);
        } else if (c.kind == Msg::MSG_KIND_RESPONSE) {
            Msg::CLogoffResponse response;
            response.requestId = c.requestId;
            response.clientId = clientId;
            Dispatched(response);
            EXPECT_EQ(LogText().find(mark) != std::string::npos, c.contentLogged);
        } else {
            Msg::CLogoffRequest request;
            request.requestId = c.requestId;
            request.clientId = clientId;
            Dispatched(request);
            EXPECT_EQ(LogText().find(mark) != std::string::npos, c.contentLogged);
        }
    }
}

// Reads the log when a request with the client id is handed to the bus, on
// the sending thread.
class LogAtSend : public IMessageManagerHook {
public:
    LogAtSend(unsigned clientId, std::function<std::string()> readLog)
        : m_clientId(clientId), m_readLog(std::move(readLog))
    {
    }
    bool OnMessage(Msg::MessagePtr message) override
    {
        // The filter keeps other bus traffic from overwriting the captured log.
        if (message->kind == Msg::MSG_KIND_REQUEST && message->clientId == m_clientId)
            logAtSend = m_readLog();
        return true;
    }
    std::string logAtSend;

private:
    unsigned m_clientId;
    std::function<std::string()> m_readLog;
};

TEST_F(RequestTest, ALoggedRequestsTextIsInTheLogBeforeTheRequestGoesToTheBus)
{
    Started();
    Msg::CLogoffRequest request;
    request.clientId = 900777;
    LogAtSend hook(request.clientId, &LogText);
    GetMessageManager()->SetMessageManagerHook(&hook);
    adaptor->SendRequest(&request, true);
    // The hook is a local object, so it is taken out before the test ends.
    GetMessageManager()->ResetMessageManagerHook();
    EXPECT_NE(hook.logAtSend.find("<clientId>900777</clientId>"), std::string::npos);
}

TEST_F(RequestTest, EventsAreBroadcastUnnumberedAndComeBackThroughTheListener)
{
    Started();
    EXPECT_FALSE(adaptor->SendEvent(nullptr));
    Msg::CPendingSessionOperationStatusEvent event;
    observer.Clear();
    EXPECT_TRUE(adaptor->SendEvent(&event));
    Fence();
    EXPECT_EQ(observer.Calls(), std::vector<std::string>({"OnPendingSessionOperationStatusEvent", "OnCustomEvent"}));
    Msg::CLogoffRequest request;
    // The first request still gets number 1, which shows that the event before it used none.
    EXPECT_EQ(adaptor->SendRequest(&request, true), 1);
}

} // namespace
} // namespace BridgeTest
