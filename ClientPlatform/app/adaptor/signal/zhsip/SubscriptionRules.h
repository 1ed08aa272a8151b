#pragma once
// The rules of the SIP adaptor's subscription operations that need no user
// agent: the content types a SUBSCRIBE accepts by event package, how a
// subscription target gets its scheme, the texts of the subscription states
// of an outgoing NOTIFY, the answer to an accepted subscription and the
// result of a failed unsubscription. Stateless.
#include "adaptor/signal/zhsip/ContentTypes.h"
#include "core/base/StringW.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace SubscriptionRules {

// The package whose targets are used as given.
inline constexpr wchar_t kConferencePackage[] = L"conference";
// The one content type an unsubscription accepts.
inline constexpr char kUnsubscribeAcceptType[] = "application/xpidf+xml";

// The content types, in order, that a SUBSCRIBE for the package accepts;
// none for a package not listed.
std::vector<const char*> AcceptedContentTypes(const Utils::CStringW& package);
// Adds the types, as ids of the user agent's content-type table, to the
// list (which logs each one). False, with the list unchanged, when a type
// is missing from the table.
bool AddAcceptedTypes(const std::vector<const char*>& types, ContentTypeList& list);

// Whether the address begins with "sip:" or "sips:", in any case.
bool HasSipScheme(const Utils::CStringW& address);
// Whether the address begins with the user's scheme prefix or carries
// "sip:" or "sips:" (compared in lower case).
bool HasScheme(const Utils::CStringW& address, const Utils::CStringW& userPrefix);
// The address with `scheme` in front unless HasScheme: a second scheme
// would make the address unusable.
Utils::CStringW WithScheme(const Utils::CStringW& address, const Utils::CStringW& userPrefix,
                           const Utils::CStringW& scheme);

// What a new subscription's target is built from.
struct STargetInputs {
    Utils::CStringW remoteUser;
    Utils::CStringW package;
    Utils::CStringW serverAddress; // host text appended to a target without host
    Utils::CStringW userPrefix;    // the user record's scheme prefix
    bool tls = false;              // the transport is TLS
    // The scheme for subscription targets; asked only when needed.
    std::function<Utils::CStringW()> subscribePrefix;
};
// The target of a new subscription: the remote user with the server as
// host when it has none; except for "conference", with a scheme in front
// ("sips:" over TLS, else "sip:", for "presence" and "presence.winfo"; the
// subscribe prefix for other packages), and the subscribe prefix in front of
// a target that still has no SIP scheme.
Utils::CStringW NewSubscriptionTarget(const STargetInputs& inputs);

// "active", "pending" or "terminated" for the subscription states 0, 1 and
// 2; null for any other value.
const char* SubscriptionStateText(int32_t state);
// The answer to an accepted subscription: 202 while authorization is
// pending, else 200.
int32_t AcceptStatusCode(bool authorizationPending);
// The result of an unsubscription the line manager refused: 64 when the
// link to the server is down (line manager error 31), else 1.
int32_t UnsubscriptionFailure(uint32_t lineManagerCode);

} // namespace SubscriptionRules
