#pragma once
// The stanza layer's enumerations and their wire texts, both ways. A text
// outside a table reads as the table's "none" value; a value outside it
// writes as an empty text unless said otherwise.
#include "core/base/StringA.h"
#include "core/base/StringW.h"

namespace Strophe {

enum etErrorType {
    ErrorTypeNone = -1,
    ErrorTypeCancel,
    ErrorTypeContinue,
    ErrorTypeModify,
    ErrorTypeAuth,
    ErrorTypeWait
};
enum etIqType { IqTypeNone = -1, IqTypeGet, IqTypeSet, IqTypeResult, IqTypeError };
enum etMessageType {
    MessageTypeNone,
    MessageTypeChat,
    MessageTypeError,
    MessageTypeGroupchat,
    MessageTypeHeadline,
    MessageTypeNormal
};
enum etShow { ShowNone, ShowChat, ShowDnd, ShowAway, ShowXa };
enum etPresenceType {
    PresenceTypeAvailable,
    PresenceTypeUnavailable,
    PresenceTypeSubscribe,
    PresenceTypeUnsubscribe,
    PresenceTypeSubscribed,
    PresenceTypeUnsubscribed,
    PresenceTypeProbe,
    PresenceTypeVisible,
    PresenceTypeInvisible,
    PresenceTypeError
};
enum etChatState {
    ChatStateNone,
    ChatStateInactive,
    ChatStateActive,
    ChatStatePaused,
    ChatStateComposing,
    ChatStateGone
};
// Stanza error conditions 0 to 21; any other value writes "undefined-condition".
enum etErrorCondition {
    ErrorConditionNone = -1,
    ErrorConditionBadRequest,
    ErrorConditionConflict,
    ErrorConditionFeatureNotImplemented,
    ErrorConditionForbidden,
    ErrorConditionGone,
    ErrorConditionInternalServerError,
    ErrorConditionItemNotFound,
    ErrorConditionJidMalformed,
    ErrorConditionNotAcceptable,
    ErrorConditionNotAllowed,
    ErrorConditionNotAuthorized,
    ErrorConditionPaymentRequired,
    ErrorConditionRecipientUnavailable,
    ErrorConditionRedirect,
    ErrorConditionRegistrationRequired,
    ErrorConditionRemoteServerNotFound,
    ErrorConditionRemoteServerTimeout,
    ErrorConditionResourceConstraint,
    ErrorConditionServiceUnavailable,
    ErrorConditionSubscriptionRequired,
    ErrorConditionUndefinedCondition,
    ErrorConditionUnexpectedRequest
};
// How a connection ended: 0 to 23 are the stream error conditions in the
// library's order, then the client's own codes.
enum etStreamError {
    StreamErrorNone = -1,
    StreamErrorConflict = 2,
    StreamErrorNotAuthorized = 12,
    StreamErrorSystemShutdown = 18,
    StreamErrorXmlNotWellFormed = 23,
    StreamErrorSocket = 24,
    StreamErrorConnectionClosed = 25
};
// XEP-0033 address types; any other value writes "to", any other text reads as to.
enum etAddressType {
    AddressTypeBcc,
    AddressTypeCc,
    AddressTypeNoReply,
    AddressTypeReplyRoom,
    AddressTypeReplyTo,
    AddressTypeTo
};

Utils::CStringA ErrorTypeToText(int type);
int TextToErrorType(const Utils::CStringA& text);
Utils::CStringA IqTypeToText(int type);
int TextToIqType(const Utils::CStringA& text);
Utils::CStringA MessageTypeToText(int type);
int TextToMessageType(const Utils::CStringA& text);
Utils::CStringA ShowToText(int show);
int TextToShow(const Utils::CStringA& text);
Utils::CStringA PresenceTypeToText(int type);
int TextToPresenceType(const Utils::CStringA& text);
Utils::CStringA ChatStateToText(int state);
int TextToChatState(const Utils::CStringA& text);
Utils::CStringA ErrorConditionToText(int condition);
// "unknown error" for a value outside the table.
Utils::CStringW StreamErrorToText(int code);
Utils::CStringA AddressTypeToText(int type);
int TextToAddressType(const Utils::CStringA& text);

} // namespace Strophe
