#include "adaptor/http/httpcurl/HTTPTransferContext.h"

#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

namespace {

size_t Feed(size_t (*callback)(char*, size_t, size_t, void*), CHTTPTransferContext& context, std::string bytes)
{
    return callback(bytes.data(), 1, bytes.size(), &context);
}

const char kHeaders[] = "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n";

} // namespace

TEST(HTTPTransferContext, FirstBodyDataParsesHeadersAndReservesTheBody)
{
    std::atomic<bool> cancel{false};
    CHTTPResponse response;
    CHTTPTransferContext context(response, cancel);
    const std::string headers = kHeaders;
    EXPECT_EQ(Feed(CHTTPTransferContext::HeaderCallback, context, headers), headers.size());
    EXPECT_EQ(Feed(CHTTPTransferContext::WriteCallback, context, ""), 0u);  // no data: still no body
    EXPECT_EQ(response.m_rawBody.GetData(), nullptr);

    EXPECT_EQ(Feed(CHTTPTransferContext::WriteCallback, context, "01234"), 5u);
    EXPECT_EQ(response.GetStatusCode(), 200);
    EXPECT_EQ(response.m_rawBody.GetCapacity(), 11);
    EXPECT_EQ(Feed(CHTTPTransferContext::WriteCallback, context, "56789"), 5u);
    EXPECT_EQ(response.m_rawBody.GetCapacity(), 11);  // one allocation for the declared length
    EXPECT_STREQ(response.m_rawBody.GetData(), "0123456789");
}

TEST(HTTPTransferContext, ContentLengthAboveTheMaximumAborts)
{
    LogCapture log;
    std::atomic<bool> cancel{false};
    CHTTPResponse response;
    response.m_nMaxDownloadSize = 9;
    CHTTPTransferContext context(response, cancel);
    Feed(CHTTPTransferContext::HeaderCallback, context, kHeaders);
    EXPECT_EQ(Feed(CHTTPTransferContext::WriteCallback, context, "01234"), CHTTPTransferContext::CallbackAbort);
    EXPECT_TRUE(log.Contains("WriteCallback(): Content Length is crossing maximum download size."));
    EXPECT_TRUE(response.m_bBeyondMaxDownloadSize);

    CHTTPResponse roomy;
    roomy.m_nMaxDownloadSize = 10;
    CHTTPTransferContext fits(roomy, cancel);
    Feed(CHTTPTransferContext::HeaderCallback, fits, kHeaders);
    EXPECT_EQ(Feed(CHTTPTransferContext::WriteCallback, fits, "01234"), 5u);
    EXPECT_FALSE(roomy.m_bBeyondMaxDownloadSize);

    // Without a declared length the maximum holds as the bytes arrive.
    CHTTPResponse chunked;
    chunked.m_nMaxDownloadSize = 8;
    CHTTPTransferContext growing(chunked, cancel);
    Feed(CHTTPTransferContext::HeaderCallback, growing, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
    EXPECT_EQ(Feed(CHTTPTransferContext::WriteCallback, growing, "01234"), 5u);
    EXPECT_EQ(Feed(CHTTPTransferContext::WriteCallback, growing, "567"), 3u);
    EXPECT_EQ(Feed(CHTTPTransferContext::WriteCallback, growing, "8"), CHTTPTransferContext::CallbackAbort);
    EXPECT_TRUE(log.Contains("WriteCallback(): Data is crossing maximum download size."));
    EXPECT_TRUE(chunked.m_bBeyondMaxDownloadSize);
}

// A declared length is only the server's word: a huge one gets a bounded
// first share of room, and the room then doubles with the bytes that come.
TEST(HTTPTransferContext, HugeDeclaredLengthGetsRoomAsTheBytesArrive)
{
    std::atomic<bool> cancel{false};
    CHTTPResponse response;
    CHTTPTransferContext context(response, cancel);
    Feed(CHTTPTransferContext::HeaderCallback, context, "HTTP/1.1 200 OK\r\nContent-Length: 2000000000\r\n\r\n");
    const std::string block(700 * 1024, 'x');
    EXPECT_EQ(Feed(CHTTPTransferContext::WriteCallback, context, block), block.size());
    EXPECT_EQ(response.m_rawBody.GetCapacity(), CHTTPTransferContext::kFirstBodyRoom + 1);
    EXPECT_EQ(Feed(CHTTPTransferContext::WriteCallback, context, block), block.size());
    EXPECT_EQ(response.m_rawBody.GetCapacity(), 2 * (CHTTPTransferContext::kFirstBodyRoom + 1) + 1);
    EXPECT_EQ(response.m_rawBody.GetLength(), 2 * static_cast<int32_t>(block.size()));
    EXPECT_EQ(response.m_rawBody.GetData()[response.m_rawBody.GetLength()], '\0');
}

// A body without a declared length (chunked, or ended by the server
// closing) gets room that doubles as its bytes arrive, never more than the
// maximum download size allows.
TEST(HTTPTransferContext, UndeclaredBodyGetsGeometricRoomWithinTheMaximum)
{
    const std::string block(16384, 'c');
    const int32_t limit = (3 << 20) + 5;
    for (const int32_t maximum : {0, limit}) {
        SCOPED_TRACE(maximum);
        std::atomic<bool> cancel{false};
        CHTTPResponse response;
        response.m_nMaxDownloadSize = maximum;
        CHTTPTransferContext context(response, cancel);
        Feed(CHTTPTransferContext::HeaderCallback, context, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
        int regrowths = 0;
        size_t taken = block.size();
        while (taken == block.size() && response.m_rawBody.GetLength() < (4 << 20)) {
            const int32_t capacity = response.m_rawBody.GetCapacity();
            taken = Feed(CHTTPTransferContext::WriteCallback, context, block);
            regrowths += response.m_rawBody.GetCapacity() != capacity ? 1 : 0;
        }
        EXPECT_LE(regrowths, 10);  // 16 KiB doubled up to 4 MiB: 9 steps
        if (maximum > 0) {
            EXPECT_EQ(taken, CHTTPTransferContext::CallbackAbort);
            EXPECT_LE(response.m_rawBody.GetCapacity(), maximum + 1);
        } else {
            EXPECT_EQ(response.m_rawBody.GetLength(), 4 << 20);
        }
    }
}

TEST(HTTPTransferContext, CancelStopsBothCallbacks)
{
    LogCapture log;
    std::atomic<bool> cancel{false};
    CHTTPResponse response;
    CHTTPTransferContext context(response, cancel);
    cancel = true;
    EXPECT_EQ(Feed(CHTTPTransferContext::HeaderCallback, context, "X: 1\r\n"), CHTTPTransferContext::CallbackAbort);
    EXPECT_EQ(Feed(CHTTPTransferContext::WriteCallback, context, "body"), CHTTPTransferContext::CallbackAbort);
    EXPECT_EQ(context.GetHeaderBytes().GetLength(), 0);
    EXPECT_EQ(response.m_rawBody.GetData(), nullptr);
    EXPECT_TRUE(log.Contains("HeaderCallback(): Cancelling an active CURL session."));
    EXPECT_TRUE(log.Contains("WriteCallback(): Cancelling an active CURL session."));
}
