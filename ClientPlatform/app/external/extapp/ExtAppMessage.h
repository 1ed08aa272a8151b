#pragma once
// ExtAppAPI::CExternalAppMessage: one message of the external-application
// interface, a JSON object of optional members (every message has the string
// "transactionId"), with its code, version and full type name, and the
// client connection it came from or goes to. Messages are shared objects
// made by the registry (ExtAppRegistry.h); Dispatch and Send need one.
#include "core/base/StringA.h"
#include "core/json/OptionalJSONSerializableObject.h"

#include <memory>

namespace ExtAppAPI {

// The API versions: ".v1", ".v1.1", ".v1.2"; unknown for a type name that
// is not registered.
enum etMessageVersion : int {
    MESSAGE_VERSION_UNKNOWN = -1,
    MESSAGE_VERSION_1 = 0,
    MESSAGE_VERSION_1_1 = 1,
    MESSAGE_VERSION_1_2 = 2,
};

class CExtAppContext;
class CExternalAppMessage;
class CExternalAppRequest;
class CExternalAppResponse;
class CExternalAppEvent;
class CExternalAppError;

using MessagePtr = std::shared_ptr<CExternalAppMessage>;

// What a parsed message is handed to, by its category.
class IExternalAppMessageHandler {
public:
    virtual void OnResponse(const std::shared_ptr<CExternalAppResponse>& response) = 0;
    virtual void OnRequest(const std::shared_ptr<CExternalAppRequest>& request) = 0;
    virtual void OnMessage(const MessagePtr& message) = 0;
    virtual void OnEvent(const std::shared_ptr<CExternalAppEvent>& event) = 0;
    virtual void OnError(const std::shared_ptr<CExternalAppError>& error) = 0;
    virtual ~IExternalAppMessageHandler() = default;
};

class CExternalAppMessage : public Utils::COptionalJSONSerializableObject,
                            public std::enable_shared_from_this<CExternalAppMessage> {
public:
    static constexpr const char* kTransactionId = "transactionId";

    // Declares "transactionId" (absent).
    CExternalAppMessage(int code, int version, const Utils::CStringA& typeName);

    int GetCode() const { return m_code; }
    int GetVersion() const { return m_version; }
    const Utils::CStringA& GetTypeName() const { return m_typeName; }

    // Empty when none was set or the connection's context is gone.
    std::shared_ptr<CExtAppContext> GetContext() const { return m_context.lock(); }
    void SetContext(const std::shared_ptr<CExtAppContext>& context) { m_context = context; }

    Utils::CStringA GetTransactionId() const { return Text(kTransactionId); }
    void SetTransactionId(const Utils::CStringA& id) { SetString(kTransactionId, id); }

    // Takes the other's "transactionId" (present, empty when it has none) and
    // its context; nothing for an empty pointer.
    void CopyContextFrom(const MessagePtr& other);
    // Hands the message to the handler's operation of its category.
    virtual void Dispatch(IExternalAppMessageHandler& handler);
    // Writes the message in its envelope, with the closing NUL, to the
    // context's connection: true when written.
    bool Send();

protected:
    // The member's text; empty when absent.
    Utils::CStringA Text(const char* name) const;

private:
    const int m_code;
    const int m_version;
    const Utils::CStringA m_typeName;
    std::weak_ptr<CExtAppContext> m_context;
};

// A message whose type name is not registered: code 0, no version, and no
// body is ever read into it.
class CExternalAppUnknownMessage : public CExternalAppMessage {
public:
    explicit CExternalAppUnknownMessage(const Utils::CStringA& typeName)
        : CExternalAppMessage(0, MESSAGE_VERSION_UNKNOWN, typeName)
    {
    }
};

// The suffix of a version's type names (".v1", ".v1.1", ".v1.2"); empty for
// an unknown version.
const char* VersionSuffix(int version);

} // namespace ExtAppAPI
