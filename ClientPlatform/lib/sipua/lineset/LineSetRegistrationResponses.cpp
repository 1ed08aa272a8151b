// CLineSet: the responses to the REGISTER, SUBSCRIBE and PUBLISH requests a
// line sent. Each moves the line on, tells the layer above through the
// method's named event and ends the line when the transaction ended it. The
// line manager has answered 401 and 407 challenges before these run.
#include "sipua/lineset/LineSet.h"

#include "sipua/lineset/LineSetLog.h"
#include "sipua/lineset/SessionCtxt.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"
#include "sipua/events/LMEvents.h"
#include "sipua/msg/CSipMessage.h"
#include "sipua/support/PayloadItems.h"
#include "sipua/support/SipAddress.h"
#include "sipua/support/Text.h"

#include <unistd.h>

#include <algorithm>

namespace ZHSIP {

namespace {

// The origin bits of a line's dialog type: 0 when the application asked
// for the line, else the user agent runs it on its own; its own
// subscriptions carry kDialogRefreshedOnExpiry.
uint8_t RegistrationOrigin(const SessionCtxt& line)
{
    return static_cast<uint8_t>(line.mDialogType & ~kDialogKindMask);
}

bool IsOwnSubscription(const SessionCtxt& line)
{
    return RegistrationOrigin(line) == kDialogRefreshedOnExpiry;
}

// A subscription whose 2xx has no Expires lasts this long.
constexpr int32_t kDefaultSubscriptionSeconds = 1800;

void AppendRegistrationNumber(CStr& payload, const char* key, int32_t value)
{
    CStr number;
    number.AssignInt(value);
    AppendPair(payload, key, number.GetText());
}

// The reason phrase, counted, when it is not blank.
void AppendRegistrationReason(CStr& payload, const char* reason)
{
    if (!IsBlank(reason))
        AppendCountedPair(payload, "reason", reason);
}

// The Contacts of a response, the last first, joined by ",": each in full
// form, with ";" and its expiry and ";" and its q value when it can be read.
void FormatRegistrationContacts(CSipMessage& response, CStr& list)
{
    list.Assign(nullptr);
    for (int32_t i = response.GetHeaderCount(URL_CONTACT) - 1; i >= 0; --i) {
        CSipAddress address;
        CStr entry;
        if (response.GetURLFromHeader(URL_CONTACT, i, address) != 0)
            address.Format(entry, 2);
        int32_t expires = 0;
        CStr q;
        bool isFocus = false;
        if (response.GetContactExpirationAndQ(i, expires, q, isFocus) != 0) {
            entry.AppendChar(';');
            entry.AppendInt(expires);
            entry.AppendChar(';');
            entry.Append(q.GetText());
        }
        if (!list.IsEmpty())
            list.AppendChar(',');
        list.Append(entry.GetText());
    }
}

// The parts of the Date header that could be read.
void AppendRegistrationDate(CSipMessage& response, CStr& payload)
{
    uint8_t day = 0;
    uint8_t month = 0;
    int16_t year = 0;
    uint8_t hour = 0;
    uint8_t minute = 0;
    uint8_t second = 0;
    if (response.GetInfoFromDateHeader(day, month, year, hour, minute, second) == 0)
        return;
    // The header's reader marks a part it could not read with 255 (-1 for
    // the year).
    constexpr uint8_t kUnread = 255;
    const struct {
        const char* key;
        int32_t value;
        bool read;
    } parts[] = {
        {"day", day, day != kUnread},    {"month", month, month != kUnread},    {"year", year, year >= 0},
        {"hour", hour, hour != kUnread}, {"minute", minute, minute != kUnread}, {"second", second, second != kUnread},
    };
    for (const auto& part : parts) {
        if (part.read)
            AppendRegistrationNumber(payload, part.key, part.value);
    }
}

// The expiry the registrar granted to the REGISTER's own Contact: that
// binding's in the response's Contacts (0 when it is no longer listed), else
// the Expires header's (0 without one).
int32_t GrantedRegistration(CSipMessage& response, CSipMessage& registration)
{
    CSipAddress own;
    CStr binding;
    if (registration.GetURLFromHeader(URL_CONTACT, 0, own) != 0)
        own.Format(binding, 1);
    int32_t expires = 0;
    CStr q;
    if (response.GetContactExpirationAndQ(binding.GetText(), 5060, expires, q))
        return expires;
    if (response.GetExpires(expires) == 0)
        expires = 0;
    return expires;
}

void LogRegistrationEvent(const wchar_t* format, const wchar_t* code, const char* registrar)
{
    LineLog()->LogEvent(Utils::LOG_CAT_SIPEVENTS, 1, format, L".TEL", code,
                        Utils::MultiByteToWideString(registrar).GetString());
}

// A response's To tag becomes the line's remote tag and goes into the To of
// the request that started the line, unless that request has one already.
void TakeRegistrationRemoteTag(CSipMessage& response, SessionCtxt& line)
{
    CStr tag;
    if (line.mDialogRequest == nullptr || line.mDialogRequest->GetToTag(tag) != 0)
        return;
    if (response.GetToTag(tag) == 0 || IsBlank(tag.GetText()))
        return;
    line.mRemoteTag = tag;
    line.mDialogRequest->SetToTag(tag.GetText());
}

// The Expires value of a message, 0 without one.
int32_t RegistrationExpires(CSipMessage* message)
{
    int32_t seconds = 0;
    if (message == nullptr || message->GetExpires(seconds) == 0)
        return 0;
    return seconds;
}

// The line's connection is closed and forgotten: the line's next request
// opens a new one.
void ForgetRegistrationConnection(ISIPServer* server, SessionCtxt& line)
{
    if (server != nullptr && line.mConnection != nullptr)
        server->CloseConnection(line.mConnection);
    line.mConnection = nullptr;
}

// The answer to a relayed SUBSCRIBE goes back to where the request came
// from; a final one ends the relaying line.
void RelaySubscribeResponse(CLineSet& lineSet, SessionCtxt& line, CSipMessage& response, int32_t lineId, int32_t code)
{
    if (code == 100)
        return;
    response.RemoveViaHeader(0);
    if (lineSet.SendResponse(&line, &response, line.mDialogRequest, 1) == -1)
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP, "CLineSet::SubscribeResponse: Line %d - Could not send response\n",
                            lineId);
    if (code >= 200)
        lineSet.ResetLine(&line);
}

// A final response to the SUBSCRIBE of a line the application ended: a
// failure resets the line; the subscription a success created ends at once.
void EndTerminatedSubscription(CLineSet& lineSet, SessionCtxt& line, int32_t lineId, bool success)
{
    if (!success) {
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP,
                           "CLineSet::SubscribeResponse: Line %d - linestate is terminated, resetting line\n", lineId);
        lineSet.ResetLine(&line);
        return;
    }
    line.SetPendingRequest(nullptr);
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP,
                       "CLineSet::SubscribeResponse: Line %d - Subscribe completed successfully but line state is "
                       "in a terminated state - removing refresh\n",
                       lineId);
    line.mLineState = LINESTATE_SUBSCRIBECONNECTED;
    lineSet.SubscribeRefresh(lineId, 0, 0, 0, nullptr);
}

// The times a final response to a SUBSCRIBE gives: the duration granted
// (the default when Expires is missing), Min-Expires of a 423 and
// Retry-After of a 500 or 503 (0 when absent). Expires is mandatory only in
// a 2xx: a refusal without it is no error.
struct SSubscribeTimes {
    int32_t granted = 0;
    int32_t minExpires = 0;
    int32_t retryAfter = 0;
};

SSubscribeTimes ReadSubscribeTimes(CSipMessage& response, int32_t lineId, int32_t code)
{
    SSubscribeTimes times;
    if (response.GetExpires(times.granted) == 0) {
        if (code >= 200 && code < 300)
            LineLog()->LogError(Utils::LOG_CAT_ZHSIP,
                                "CLineSet::SubscribeResponse: Line %d - Error: response is missing mandatory "
                                "Expires header\n",
                                lineId);
        times.granted = kDefaultSubscriptionSeconds;
    }
    if (code == 423 && response.GetMinExpires(times.minExpires) == 0)
        times.minExpires = 0;
    if ((code == 500 || code == 503) && response.GetRetryAfterFromHeader(times.retryAfter) == 0)
        times.retryAfter = 0;
    return times;
}

// Tells the application: a redirect (which ends the line: false) with its
// contacts, or the response with its times, except for the user agent's own
// subscriptions.
bool ReportSubscribeResponse(CLineSet& lineSet, SessionCtxt& line, CSipMessage& response, int32_t lineId, int32_t code,
                             const char* reason, const SSubscribeTimes& times)
{
    CStr payload;
    lineSet.AppendLineIdentity(payload, lineId);
    AppendRegistrationNumber(payload, "responseCode", code);
    if (code == 301 || code == 302) {
        CStr contacts;
        FormatRegistrationContacts(response, contacts);
        AppendCountedPair(payload, "contacts", contacts.GetText());
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP,
                           "CLineSet::SubscribeResponse: Line %d - alerting application with a response code of <%d>\n",
                           lineId, code);
        lineSet.RaiseEvent(CSubscribeRedirectEvent::kEventName, payload);
        lineSet.ResetLine(&line);
        return false;
    }
    if (!IsOwnSubscription(line)) {
        AppendRegistrationNumber(payload, "expires", times.granted);
        AppendRegistrationReason(payload, reason);
        AppendRegistrationNumber(payload, "minExpires", times.minExpires);
        AppendRegistrationNumber(payload, "retry-after", times.retryAfter);
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP,
                           "CLineSet::SubscribeResponse: Line %d - alerting application with a response code of <%d>\n",
                           lineId, code);
        lineSet.RaiseEvent(CSubscribeResponseEvent::kEventName, payload);
    }
    return true;
}

// Whether the subscription goes on after the response. A refused refresh
// ends it, except a 423, after which it runs until its expiry and takes a
// new refresh; a first SUBSCRIBE must be accepted and give the dialog's
// remote target and route. False when the line was reset or left waiting.
bool SubscriptionContinues(CLineSet& lineSet, SessionCtxt& line, CSipMessage& response, int32_t lineId, int32_t code)
{
    const bool success = code < 300;
    if (line.mPendingRequest != nullptr) {
        if (success)
            return true;
        if (code == 423) {
            line.SetPendingRequest(nullptr);
            line.mLineState = LINESTATE_SUBSCRIBECONNECTED;
            return false;
        }
        if (IsOwnSubscription(line))
            lineSet.ReportSubscriptionTerminated(&line);
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP,
                           "CLineSet::SubscribeResponse: Line %d - Refreshed subscription was rejected with a "
                           "response code of <%d> - resetting line\n",
                           lineId, code);
        lineSet.ResetLine(&line);
        return false;
    }
    if (code == 423) {
        lineSet.ResetLine(&line);
        return false;
    }
    if (!success) {
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP,
                           "CLineSet::SubscribeResponse: Line %d - Subscribe was rejected - resetting line\n", lineId);
        lineSet.ResetLine(&line);
        return false;
    }
    if (lineSet.ExtractRemoteTargetAndRoute(&response, &line, false) == 0) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP,
                            "CLineSet::SubscribeResponse: Line %d - Error: could not exract route or contact - "
                            "resetting line\n",
                            lineId);
        lineSet.ReportSubscriptionTerminated(&line);
        lineSet.ResetLine(&line);
        return false;
    }
    if (line.mDialogRequest != nullptr)
        line.mDialogRequest->SetRoutingFromMessage(&response, false);
    return true;
}

// The subscription is connected: its refresh goes out before it runs out,
// at four fifths of the time granted and never later than the time asked
// for. A duration of zero ends it instead.
void ConnectSubscription(CLineSet& lineSet, SessionCtxt& line, int32_t lineId, int32_t granted)
{
    if (granted == 0) {
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP,
                           "CLineSet::SubscribeResponse: Line %d - terminating subscription due to a duration of zero "
                           "(0) - resetting line\n",
                           lineId);
        lineSet.ResetLine(&line);
        return;
    }
    int32_t asked = 0;
    if (line.mPendingRequest != nullptr) {
        asked = RegistrationExpires(line.mPendingRequest);
        line.SetPendingRequest(nullptr);
    } else {
        asked = RegistrationExpires(line.mDialogRequest);
    }
    if (asked != 0)
        lineSet.ArmSubscribeTimer(&line, lineId, std::min(static_cast<int32_t>(int64_t{granted} * 4 / 5), asked));
    ForgetRegistrationConnection(lineSet.mSipServer.get(), line);
    line.mLineState = LINESTATE_SUBSCRIBECONNECTED;
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::SubscribeResponse: Line <%d> - done\n", lineId);
}

} // namespace

void CLineSet::RegisterResponse(CSipMessage* response, int32_t lineId, int32_t code, const char* reason)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet(%d,%s)::RegisterResponse: Received [%d] on lineID <%d>\n",
                       mIndex, mLineSetName.GetText(), code, lineId);
    SessionCtxt* line = FindLine(lineId);
    if (line == nullptr) {
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP,
                           "CLineSet::RegisterResponse: WARNING - no session context found for lineID <%d>\n", lineId);
        return;
    }
    if (response == nullptr || line->mLineState != LINESTATE_REGISTRATIONPENDING || code < 200)
        return;

    CStr payload;
    CStr text;
    CSipAddress to;
    if (line->mDialogRequest != nullptr && line->mDialogRequest->GetURLFromHeader(URL_TO, 0, to) != 0)
        to.Format(text, 0);
    AppendPair(payload, "userName", text.GetText());
    AppendPair(payload, "registrar", line->mRemoteContact.GetText());
    AppendRegistrationNumber(payload, "responseCode", code);
    AppendRegistrationReason(payload, reason);
    response->GetInfoFromServerHeader(text);
    AppendCountedPair(payload, "serverData", text.GetText());
    AppendRegistrationDate(*response, payload);
    if (response->GetHeaderCount(URL_CONTACT) > 0) {
        FormatRegistrationContacts(*response, text);
        AppendCountedPair(payload, "contacts", text.GetText());
    }

    int32_t expiry = 0;
    if (code >= 200 && code < 300) {
        if (line->mDialogRequest == nullptr || line->mDialogRequest->GetHeaderCount(URL_CONTACT) <= 0) {
            LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP,
                               "CLineSet(%d,%s)::RegisterResponse: lineID <%d> - registered contact missing - "
                               "cleaning line up\n",
                               mIndex, mLineSetName.GetText(), lineId);
            RaiseEvent(CRegisterResponseEvent::kEventName, payload);
            ResetLine(line);
            return;
        }
        expiry = GrantedRegistration(*response, *line->mDialogRequest);
        if (code == 200 && expiry > 0)
            LogRegistrationEvent(L"%s %s Registered with call server %s ", L"REG-601", line->mRemoteContact.GetText());
        else if (code == 200)
            LogRegistrationEvent(L"%s %s Unregistered from call server %s due to a manually-invoked procedure   ",
                                 L"REG-602", line->mRemoteContact.GetText());
        AppendRegistrationNumber(payload, "expires", expiry);
    } else if (code == 301 || code == 302) {
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP,
                           "CLineSet::RegisterResponse: lineID <%d> - Registration response code is >= 301..Redierct "
                           "the Response\n",
                           lineId);
        AppendRegistrationNumber(payload, "expires", RegistrationExpires(response));
        RaiseEvent(CRegisterRedirectEvent::kEventName, payload);
        ResetLine(line);
        return;
    } else if (code == 401 || code == 403 || code == 404) {
        LogRegistrationEvent(L"%ls %ls Registration rejected by call server %s", L"REG-501",
                             line->mRemoteContact.GetText());
        if (code == 403) {
            int32_t warningCode = 0;
            CStr host;
            response->GetWarningInfo(0, warningCode, host, text);
            AppendCountedPair(payload, "warning", text.GetText());
        }
        RaiseEvent(CRegisterResponseEvent::kEventName, payload);
        ResetLine(line);
        return;
    } else if (code == 423) {
        int32_t minExpires = 0;
        if (response->GetMinExpires(minExpires) == 0)
            minExpires = 0;
        AppendRegistrationNumber(payload, "minExpires", minExpires);
    } else if (code == 503) {
        int32_t retryAfter = 0;
        if (response->GetRetryAfterFromHeader(retryAfter) != 0 && retryAfter > 0)
            AppendRegistrationNumber(payload, "retry-after", retryAfter);
    }

    if (RegistrationOrigin(*line) != 0) {
        // Nobody above hears of this registration: a too brief interval is
        // asked again here with the registrar's minimum.
        int32_t minExpires = 0;
        if (code == 423 && response->GetMinExpires(minExpires) == 1 && RetryOwnRegistration(*line, minExpires))
            return;
        if (code >= 300 || expiry <= 0) {
            LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP,
                               "CLineSet::RegisterResponse: lineID <%d> - Registration response code is >= 300 - "
                               "line being reset\n",
                               lineId);
            ResetLine(line);
            return;
        }
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP,
                           "CLineSet::RegisterResponse: lineID <%d> - Closing connection to registrar\n", lineId);
        ForgetRegistrationConnection(mSipServer.get(), *line);
    } else {
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP,
                           "CLineSet::RegisterResponse: lineID <%d> - registration initiated by application\n", lineId);
        RaiseEvent(CRegisterResponseEvent::kEventName, payload);
    }
    // A failure code leaves the line to the application, which was told.
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP,
                       "CLineSet::RegisterResponse: lineID <%d> - successful - setting line state to "
                       "ACTIVEREGISTRATION\n",
                       lineId);
    line->mLineState = LINESTATE_ACTIVEREGISTRATION;
}

void CLineSet::PublishResponse(CSipMessage* response, int32_t lineId, int32_t code, const char* reason)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "PublishResponse: Line <%d>, Received <%d>\n", lineId, code);
    SessionCtxt* line = FindLine(lineId);
    if (line == nullptr) {
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "PublishResponse: No session context found for lineID <%d>\n", lineId);
        return;
    }
    if (response == nullptr)
        return;
    TakeRegistrationRemoteTag(*response, *line);
    if (code < 200 || line->mLineState == LINESTATE_TERMINATED)
        return;
    if (line->mLineState != LINESTATE_PUBLISHPENDING) {
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP,
                           "PublishResponse: Line %d - Line is NOT in a publish pending state - no action taken.\n",
                           lineId);
        return;
    }

    line->mFastResponse = 0;
    int32_t expiry = 0;
    if (code >= 200 && code < 300) {
        if (response->GetExpires(expiry) == 0) {
            LineLog()->LogError(Utils::LOG_CAT_ZHSIP,
                                "PublishResponse: Line %d - Error: response is missing mandatory Expires header.\n",
                                lineId);
            expiry = 0;
        }
        if (response->GetSipETag(line->mEntityTag) == 0)
            LineLog()->LogError(Utils::LOG_CAT_ZHSIP,
                                "PublishResponse: Line %d - Unable to read SIP-ETag value from PUBLISH response.\n",
                                lineId);
    } else if (code == 412) {
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP,
                           "PublishResponse: Line %d - entity tag was not recognized by the server.\n", lineId);
        line->mEntityTag.Assign(nullptr);
    }

    CStr payload;
    AppendLineIdentity(payload, lineId);
    AppendRegistrationNumber(payload, "responseCode", code);
    if (code < 300) {
        AppendRegistrationNumber(payload, "expires", expiry);
        AppendRegistrationReason(payload, reason);
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP,
                           "PublishResponse: Line %d - alerting application with a response code of <%d>\n", lineId,
                           code);
    }
    int32_t minExpires = 0;
    if (code == 423 && response->GetMinExpires(minExpires) != 0)
        AppendRegistrationNumber(payload, "minExpires", minExpires);
    RaiseEvent(CPublishResponseEvent::kEventName, payload);

    if (code < 300) {
        line->mLineState = LINESTATE_PUBLISHACTIVE;
        if (expiry == 0) {
            LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP,
                               "PublishResponse: Line %d - terminating publication due to a duration of zero (0) - "
                               "resetting line.\n",
                               lineId);
            ResetLine(line);
        }
        return;
    }
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "PublishResponse: Line %d - linestate is terminated, resetting line\n",
                       lineId);
    // Ending the line closes its connection.
    ResetLine(line);
}

void CLineSet::SubscribeResponse(CSipMessage* response, int32_t lineId, int32_t code, const char* reason)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::SubscribeResponse: Line <%d>, Received <%d> on threadID <%d>\n",
                       lineId, code, static_cast<int32_t>(gettid()));
    SessionCtxt* line = FindLine(lineId);
    if (line == nullptr) {
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP,
                           "CLineSet::SubscribeResponse: WARNING - no session context found for lineID <%d>\n", lineId);
        return;
    }
    if (response == nullptr)
        return;
    TakeRegistrationRemoteTag(*response, *line);

    if (line->mLineState == LINESTATE_RELAYSUBSCRIBE) {
        RelaySubscribeResponse(*this, *line, *response, lineId, code);
        return;
    }
    if (code < 200)
        return;
    if (line->mLineState == LINESTATE_TERMINATED) {
        EndTerminatedSubscription(*this, *line, lineId, code < 300);
        return;
    }
    if (line->mLineState != LINESTATE_SUBSCRIBEPENDING) {
        LineLog()->LogInfo(
            Utils::LOG_CAT_ZHSIP,
            "CLineSet::SubscribeResponse: Line %d - Line is NOT in a subscribe pending state - no action "
            "taken\n",
            lineId);
        return;
    }
    const SSubscribeTimes times = ReadSubscribeTimes(*response, lineId, code);
    if (ReportSubscribeResponse(*this, *line, *response, lineId, code, reason, times) &&
        SubscriptionContinues(*this, *line, *response, lineId, code))
        ConnectSubscription(*this, *line, lineId, times.granted);
}

} // namespace ZHSIP
