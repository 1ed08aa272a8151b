#include "adaptor/http/httpcurl/HTTPErrors.h"

int MapCurlError(CURLcode code)
{
    switch (code) {
    case CURLE_OK: return HTTP_ERROR_NONE;
    case CURLE_HTTP_RETURNED_ERROR: return HTTP_ERROR_HTTP_STATUS;
    case CURLE_OPERATION_TIMEDOUT: return HTTP_ERROR_TIMEOUT;
    case CURLE_URL_MALFORMAT: return HTTP_ERROR_MALFORMED_URL;
    case CURLE_LOGIN_DENIED: return HTTP_ERROR_ACCESS_DENIED;
    case CURLE_COULDNT_RESOLVE_PROXY: return HTTP_ERROR_PROXY_UNRESOLVED;
    case CURLE_COULDNT_RESOLVE_HOST: return HTTP_ERROR_HOST_UNRESOLVED;
    case CURLE_COULDNT_CONNECT:
    case CURLE_GOT_NOTHING: return HTTP_ERROR_CONNECT;
    case CURLE_UNSUPPORTED_PROTOCOL: return HTTP_ERROR_UNSUPPORTED_PROTOCOL;
    case CURLE_PARTIAL_FILE: return HTTP_ERROR_PARTIAL_FILE;
    case CURLE_OUT_OF_MEMORY: return HTTP_ERROR_OUT_OF_MEMORY;
    case CURLE_SSL_CONNECT_ERROR: return HTTP_ERROR_SSL_CONNECT;
    case CURLE_SSL_CERTPROBLEM: return HTTP_ERROR_CLIENT_CERTIFICATE;
    case CURLE_PEER_FAILED_VERIFICATION: return HTTP_ERROR_SERVER_CERTIFICATE;
    case CURLE_SEND_ERROR: return HTTP_ERROR_SEND;
    case CURLE_RECV_ERROR: return HTTP_ERROR_RECEIVE;
    case CURLE_ABORTED_BY_CALLBACK: return HTTP_ERROR_CANCELED;
    default: return HTTP_ERROR_INTERFACE;
    }
}

Utils::CStringW GetHTTPErrorText(int code)
{
    static const wchar_t* const kTexts[] = {
        L"The operation was successful",
        L"An HTTP error code was received",
        L"The operation timed out",
        L"The URL is malformed or otherwise invalid",
        L"Access was denied by the remote server",
        L"The proxy server address could not be resolved",
        L"The host server address could not be resolved",
        L"The HTTP interface was unable to connect to the host or proxy",
        L"The URL specifies a protocol not supported by the HTTP interface",
        L"Signals that the data sent by the server was a different length than that indicated by the server",
        L"There is not enough memory to complete the operation",
        L"An error occurred establishing the SSL connection to the server",
        L"The local client's SSL certificate is not acceptable",
        L"The remote server's SSL certificate is not acceptable",
        L"An invalid response was received from the server",
        L"There was a problem sending data to the network",
        L"There was a problem receiving data from the network",
        L"Signals a failure on the part of the HTTP interface",
        L"The specified method is not implemented",
        L"The request was canceled",
    };
    static_assert(sizeof(kTexts) / sizeof(kTexts[0]) == HTTP_ERROR_CANCELED + 1, "one text per code");
    if (code < HTTP_ERROR_NONE || code > HTTP_ERROR_CANCELED)
        return L"An unknown error occurred";
    return kTexts[code];
}
