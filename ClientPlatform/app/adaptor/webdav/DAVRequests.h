#pragma once
// The requests the adaptor sends to the calendar server, with their headers
// in the order the server's dialect expects and their XML bodies (lines
// joined by CR LF, none after the last), and the mapping of the server's
// HTTP status to the system's result codes.
#include "adaptor/http/httpcurl/HTTPMessage.h"
#include "core/base/StringW.h"

#include <cstdint>

namespace DAV {

// Result codes of the adaptor.
enum eDAVResult : int {
    DAV_OK = 0,
    DAV_FAILED = 1,
    DAV_NOT_SUPPORTED_METHOD = 5,
    DAV_NOT_SUPPORTED = 9,
    DAV_NOT_INITIALIZED = 10,
    DAV_BAD_ARGUMENT = 14,
    DAV_NOT_SUBSCRIBED = 16,
    DAV_BAD_REQUEST = 24,
    DAV_SERVER_ERROR = 25,
    DAV_LOGIN_REFUSED = 45,
    DAV_NOT_FOUND = 46,
    DAV_TIMEOUT = 50,
    DAV_CONNECT_FAILED = 51,
    DAV_NO_USABLE_RESPONSE = 70,
    DAV_REDIRECT_FAILED = 5003,
    DAV_SERVICE_UNAVAILABLE = 5006,
    DAV_NOT_IMPLEMENTED = 5007,
};

// PROPFIND of the mailbox's contacts, calendar and journal folder URLs.
void MakeFolderNamesRequest(CHTTPRequest& request);
// PROPFIND of the contacts; a Range of rows first to last - 1 when both are
// above 0.
void MakeContactsRequest(CHTTPRequest& request, int32_t first, int32_t last);
// SEARCH of the appointments of the calendar folder at `path` that end
// within the window, the first `count` rows.
void MakeSearchRequest(CHTTPRequest& request, int32_t count, const Utils::CStringW& path,
                       const Utils::CStringW& windowStart, const Utils::CStringW& windowEnd);
// Change notifications: a new subscription asking for datagrams to the
// call-back, its renewal, its end, and the acknowledgement of a
// notification.
void MakeSubscribeRequest(CHTTPRequest& request, const Utils::CStringW& callBack, const Utils::CStringW& period);
void MakeRenewalRequest(CHTTPRequest& request, const Utils::CStringW& id, const Utils::CStringW& period);
void MakeUnsubscribeRequest(CHTTPRequest& request, const Utils::CStringW& id);
void MakePollRequest(CHTTPRequest& request, const Utils::CStringW& id);

// The result code of an HTTP error status (5003 for any status without a
// code of its own).
int HttpStatusToResultCode(int32_t status);
// The code of a status line ("HTTP/1.1 404 Not Found" → 404); -1 for a text
// that is no status line or whose code is not followed by a blank.
int GetStatusCode(const Utils::CStringW& statusText);

} // namespace DAV
