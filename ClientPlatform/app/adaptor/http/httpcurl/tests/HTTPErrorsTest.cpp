#include "adaptor/http/httpcurl/HTTPErrors.h"

#include <gtest/gtest.h>

TEST(HTTPErrors, CurlResultsMapToTheClientCodes)
{
    const struct {
        CURLcode curl;
        int code;
    } cases[] = {
        {CURLE_OK, 0},
        {CURLE_HTTP_RETURNED_ERROR, 1},
        {CURLE_OPERATION_TIMEDOUT, 2},
        {CURLE_URL_MALFORMAT, 3},
        {CURLE_LOGIN_DENIED, 4},
        {CURLE_COULDNT_RESOLVE_PROXY, 5},
        {CURLE_COULDNT_RESOLVE_HOST, 6},
        {CURLE_COULDNT_CONNECT, 7},
        {CURLE_GOT_NOTHING, 7},
        {CURLE_UNSUPPORTED_PROTOCOL, 8},
        {CURLE_PARTIAL_FILE, 9},
        {CURLE_OUT_OF_MEMORY, 10},
        {CURLE_SSL_CONNECT_ERROR, 11},
        {CURLE_SSL_CERTPROBLEM, 12},
        {CURLE_PEER_FAILED_VERIFICATION, 13},
        {CURLE_SEND_ERROR, 15},
        {CURLE_RECV_ERROR, 16},
        {CURLE_ABORTED_BY_CALLBACK, 19},
        {CURLE_WRITE_ERROR, 17},
        {CURLE_SSL_CACERT_BADFILE, 17},
        {CURLE_AGAIN, 17},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MapCurlError(c.curl), c.code) << "libcurl result " << static_cast<int>(c.curl);
}

TEST(HTTPErrors, Texts)
{
    const struct {
        int code;
        const wchar_t* text;
    } cases[] = {
        {0, L"The operation was successful"},
        {7, L"The HTTP interface was unable to connect to the host or proxy"},
        {9, L"Signals that the data sent by the server was a different length than that indicated by the server"},
        {12, L"The local client's SSL certificate is not acceptable"},
        {14, L"An invalid response was received from the server"},
        {17, L"Signals a failure on the part of the HTTP interface"},
        {18, L"The specified method is not implemented"},
        {19, L"The request was canceled"},
        {20, L"An unknown error occurred"},
        {-1, L"An unknown error occurred"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetHTTPErrorText(c.code), c.text) << "code " << c.code;
}
