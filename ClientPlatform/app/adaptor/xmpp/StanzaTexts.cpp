#include "adaptor/xmpp/StanzaTexts.h"

#include <iterator>

namespace Strophe {

namespace {

struct STextRow {
    int value;
    const char* text;
};

template <size_t N>
Utils::CStringA ValueToText(const STextRow (&rows)[N], int value, const char* otherwise = "")
{
    for (const STextRow& row : rows)
        if (row.value == value)
            return Utils::CStringA(row.text);
    return Utils::CStringA(otherwise);
}

template <size_t N>
int TextToValue(const STextRow (&rows)[N], const Utils::CStringA& text, int otherwise)
{
    for (const STextRow& row : rows)
        if (text == row.text)
            return row.value;
    return otherwise;
}

const STextRow kErrorTypes[] = {{0, "cancel"}, {1, "continue"}, {2, "modify"}, {3, "auth"}, {4, "wait"}};
const STextRow kIqTypes[] = {{0, "get"}, {1, "set"}, {2, "result"}, {3, "error"}};
const STextRow kMessageTypes[] = {{1, "chat"}, {2, "error"}, {3, "groupchat"}, {4, "headline"}, {5, "normal"}};
const STextRow kShows[] = {{1, "chat"}, {2, "dnd"}, {3, "away"}, {4, "xa"}};
const STextRow kPresenceTypes[] = {{1, "unavailable"}, {2, "subscribe"},    {3, "unsubscribe"},
                                   {4, "subscribed"},  {5, "unsubscribed"}, {6, "probe"},
                                   {7, "visible"},     {8, "invisible"},    {9, "error"}};
const STextRow kChatStates[] = {{1, "inactive"}, {2, "active"}, {3, "paused"}, {4, "composing"}, {5, "gone"}};
const STextRow kAddressTypes[] = {{0, "bcc"}, {1, "cc"}, {2, "noreply"}, {3, "replyroom"}, {4, "replyto"}, {5, "to"}};

const char* const kErrorConditions[] = {"bad-request",
                                        "conflict",
                                        "feature-not-implemented",
                                        "forbidden",
                                        "gone",
                                        "internal-server-error",
                                        "item-not-found",
                                        "jid-malformed",
                                        "not-acceptable",
                                        "not-allowed",
                                        "not-authorized",
                                        "payment-required",
                                        "recipient-unavailable",
                                        "redirect",
                                        "registration-required",
                                        "remote-server-not-found",
                                        "remote-server-timeout",
                                        "resource-constraint",
                                        "service-unavailable",
                                        "subscription-required",
                                        "undefined-condition",
                                        "unexpected-request"};

const wchar_t* const kStreamErrors[] = {L"bad format",
                                        L"bad NS prefix",
                                        L"conflict",
                                        L"connection timeout",
                                        L"host gone",
                                        L"host unknown",
                                        L"improper address",
                                        L"internal server error",
                                        L"invalid from",
                                        L"invalid ID",
                                        L"invalid NS",
                                        L"invalid XML",
                                        L"not authorized",
                                        L"policy violation",
                                        L"remote connection failed",
                                        L"resource constraint",
                                        L"restricted XML",
                                        L"see other host",
                                        L"system shutdown",
                                        L"undefined condition",
                                        L"unsupported encoding",
                                        L"unsupported stanza type",
                                        L"unsupported version",
                                        L"XML is not well formed",
                                        L"socket error",
                                        L"connection closed"};

} // namespace

Utils::CStringA ErrorTypeToText(int type)
{
    return ValueToText(kErrorTypes, type);
}
int TextToErrorType(const Utils::CStringA& text)
{
    return TextToValue(kErrorTypes, text, ErrorTypeNone);
}
Utils::CStringA IqTypeToText(int type)
{
    return ValueToText(kIqTypes, type);
}
int TextToIqType(const Utils::CStringA& text)
{
    return TextToValue(kIqTypes, text, IqTypeNone);
}
Utils::CStringA MessageTypeToText(int type)
{
    return ValueToText(kMessageTypes, type);
}
int TextToMessageType(const Utils::CStringA& text)
{
    return TextToValue(kMessageTypes, text, MessageTypeNone);
}
Utils::CStringA ShowToText(int show)
{
    return ValueToText(kShows, show);
}
int TextToShow(const Utils::CStringA& text)
{
    return TextToValue(kShows, text, ShowNone);
}
Utils::CStringA PresenceTypeToText(int type)
{
    return ValueToText(kPresenceTypes, type);
}
int TextToPresenceType(const Utils::CStringA& text)
{
    return TextToValue(kPresenceTypes, text, PresenceTypeAvailable);
}
Utils::CStringA ChatStateToText(int state)
{
    return ValueToText(kChatStates, state);
}
int TextToChatState(const Utils::CStringA& text)
{
    return TextToValue(kChatStates, text, ChatStateNone);
}
Utils::CStringA AddressTypeToText(int type)
{
    return ValueToText(kAddressTypes, type, "to");
}
int TextToAddressType(const Utils::CStringA& text)
{
    return TextToValue(kAddressTypes, text, AddressTypeTo);
}

Utils::CStringA ErrorConditionToText(int condition)
{
    const bool known = condition >= 0 && condition < static_cast<int>(std::size(kErrorConditions));
    return Utils::CStringA(known ? kErrorConditions[condition] : "undefined-condition");
}

Utils::CStringW StreamErrorToText(int code)
{
    if (code == StreamErrorNone)
        return Utils::CStringW(L"undefined");
    const bool known = code >= 0 && code < static_cast<int>(std::size(kStreamErrors));
    return Utils::CStringW(known ? kStreamErrors[code] : L"unknown error");
}

} // namespace Strophe
