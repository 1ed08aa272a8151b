#pragma once
// The result codes of the HTTP client and their texts. Callers compare with
// the numbers directly (0 success, 7 no connection, -1 empty body); the HTTP
// status itself travels in the response.
#include "core/base/StringW.h"

#include <curl/curl.h>

enum eHTTPError : int {
    HTTP_ERROR_EMPTY_BODY = -1,  // a completed transfer without a body
    HTTP_ERROR_NONE = 0,
    HTTP_ERROR_HTTP_STATUS = 1,
    HTTP_ERROR_TIMEOUT = 2,
    HTTP_ERROR_MALFORMED_URL = 3,
    HTTP_ERROR_ACCESS_DENIED = 4,
    HTTP_ERROR_PROXY_UNRESOLVED = 5,
    HTTP_ERROR_HOST_UNRESOLVED = 6,
    HTTP_ERROR_CONNECT = 7,
    HTTP_ERROR_UNSUPPORTED_PROTOCOL = 8,
    HTTP_ERROR_PARTIAL_FILE = 9,
    HTTP_ERROR_OUT_OF_MEMORY = 10,
    HTTP_ERROR_SSL_CONNECT = 11,
    HTTP_ERROR_CLIENT_CERTIFICATE = 12,
    HTTP_ERROR_SERVER_CERTIFICATE = 13,
    HTTP_ERROR_INVALID_RESPONSE = 14,
    HTTP_ERROR_SEND = 15,
    HTTP_ERROR_RECEIVE = 16,
    HTTP_ERROR_INTERFACE = 17,  // every other libcurl result and our own failures
    HTTP_ERROR_NOT_IMPLEMENTED = 18,
    HTTP_ERROR_CANCELED = 19,
};

// The client's result code for a libcurl result.
int MapCurlError(CURLcode code);

// The text of a result code; "An unknown error occurred" for any code
// without a text of its own (-1 included).
Utils::CStringW GetHTTPErrorText(int code);
