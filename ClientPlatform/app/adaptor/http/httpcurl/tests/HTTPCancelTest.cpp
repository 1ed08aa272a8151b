// A transfer stopped from another thread: SetCancel, CloseConnection, and
// destroying the client while its transfer still runs.
#include "HTTPTestLogs.h"

#include "adaptor/http/httpcurl/HTTPErrors.h"
#include "adaptor/http/httpcurl/HTTPInterface.h"
#include "core/base/TextConversion.h"
#include "testing/HttpPeers.h"
#include "testing/LogCapture.h"
#include "testing/RequirePeer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace {

// A body of 400 bytes dripping over about 10 s: a transfer that is not
// stopped ends with 0, and the test fails instead of waiting.
const char kDrip[] = "/drip?count=400&delay=25";

bool IsStopped(int result)
{
    // The progress callback (19) or the header or write callback (17)
    // noticed first.
    return result == HTTP_ERROR_CANCELED || result == HTTP_ERROR_INTERFACE;
}

class HTTPCancelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        if (!m_server.Start(error))
            QELTO_PEER_MISSING() << "fixture server not available: " << error;
    }

    // Runs the drip on a thread of its own and calls stop from this thread
    // once the transfer runs; the result of the request.
    int StopDuringTransfer(CHTTPInterface* client, const std::function<void()>& stop)
    {
        int result = 0;
        std::thread transfer([&] {
            CHTTPRequest request;
            request.m_sAction = L"GET";
            CHTTPResponse response;
            result = client->RequestURL(Utils::MultiByteToWideString(m_server.Url(kDrip).c_str()), request, response,
                                        true, true);
        });
        for (int i = 0; i < 500 && !client->IsBusy(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_TRUE(client->IsBusy());
        std::this_thread::sleep_for(std::chrono::milliseconds(200));  // some body bytes have come
        stop();
        transfer.join();
        return result;
    }

    TestPeers::CHttpServer m_server{HTTPTestLogs::Folder()};
};

TEST_F(HTTPCancelTest, SetCancelStopsTheTransfer)
{
    LogCapture log;
    CHTTPInterface client;
    const int result = StopDuringTransfer(&client, [&] { client.SetCancel(true); });
    EXPECT_TRUE(IsStopped(result)) << result;
    EXPECT_TRUE(log.Contains("Cancelling an active CURL session."));
    EXPECT_FALSE(client.IsBusy());

    // The next request starts with the flag cleared.
    CHTTPRequest request;
    request.m_sAction = L"GET";
    CHTTPResponse response;
    EXPECT_EQ(client.RequestURL(Utils::MultiByteToWideString(m_server.Url("/utf8").c_str()), request, response, true, true),
              HTTP_ERROR_NONE);
}

TEST_F(HTTPCancelTest, CloseConnectionFromAnotherThreadWaitsForTheEnd)
{
    LogCapture log;
    CHTTPInterface client;
    int closed = -1;
    const int result = StopDuringTransfer(&client, [&] {
        closed = client.CloseConnection();
        // Close returned: the transfer is over.
        EXPECT_FALSE(client.IsBusy());
    });
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(IsStopped(result)) << result;
    EXPECT_TRUE(log.Contains("CloseConnection(): Cancel an active CURL session."));
    EXPECT_FALSE(log.Contains("CloseConnection(): Cannot terminate an active session."));
}

TEST_F(HTTPCancelTest, DestroyDuringATransferLeavesItItsOwnState)
{
    // With no time to wait, the client goes while its transfer still runs;
    // the transfer ends on its own and touches nothing the client owned
    // (AddressSanitizer would report it).
    LogCapture log;
    CHTTPInterface* client = CHTTPInterface::Create();
    client->SetAuthentication(L"user", L"scrambled", L"");
    const int result = StopDuringTransfer(client, [&] {
        client->SetCloseWait(std::chrono::milliseconds(0));
        CHTTPInterface::Destroy(client);
    });
    EXPECT_TRUE(IsStopped(result)) << result;
    // Whether the transfer saw the cancel before the (zero) wait ended is a
    // race; when it did not, the client says so.
    if (!log.Contains("Cannot terminate an active session.")) {
        EXPECT_TRUE(log.Contains("CloseConnection(): Cancel an active CURL session."));
    }
    CHTTPInterface::Destroy(nullptr);
}

} // namespace
