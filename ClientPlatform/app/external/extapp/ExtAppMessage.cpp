/*
 * Carries what all messages share: the transaction id, the link to a client's context, and the way
 * out to its socket. An answer takes both id and context from its request through CopyContextFrom,
 * and Send then follows context to connection to write the text. The context is held weakly, so a
 * message can outlive its client, and Send then fails.
 */
#include "external/extapp/ExtAppMessage.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "external/extapp/ExtAppContext.h"
#include "external/extapp/ExtAppMessageWrapper.h"

namespace ExtAppAPI {

CExternalAppMessage::CExternalAppMessage(int code, int version, const Utils::CStringA& typeName)
    : m_code(code), m_version(version), m_typeName(typeName)
{
    AddString(kTransactionId);
}

void CExternalAppMessage::CopyContextFrom(const MessagePtr& other)
{
    if (!other)
        return;
    SetTransactionId(other->GetTransactionId());
    m_context = other->GetContext();
}

// The fallback for a message whose class does not override this. shared_from_this needs a
// shared_ptr owner already in place, so it must not be called on a stack object or from a
// constructor.
void CExternalAppMessage::Dispatch(IExternalAppMessageHandler& handler)
{
    handler.OnMessage(shared_from_this());
}

bool CExternalAppMessage::Send()
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_EXTAPP, "%s()\n", "ExtAppAPI::CExternalAppMessage::Send");
    // Locked once into a local, which keeps the context alive until the write is over. True is
    // returned only for a complete write: a text of 40 characters must report 41 bytes, and a
    // shorter count is a failure.
    const std::shared_ptr<CExtAppContext> context = GetContext();
    if (!context) {
        Utils::Log()->LogError(Utils::LOG_CAT_EXTAPP, "Context is NULL. Unable to send ExtApp API message!\n");
        return false;
    }
    const std::shared_ptr<Utils::CIPCSocket> connection = context->GetConnection();
    if (!connection) {
        Utils::Log()->LogError(Utils::LOG_CAT_EXTAPP, "Socket is NULL. Unable to send ExtApp API message!\n");
        return false;
    }
    const Utils::CStringA text = CExternalAppMessageWrapper::ToText(*this);
    Utils::Log()->LogDebug(Utils::LOG_CAT_EXTAPP, "Sending external app message: %s\n", text.GetString());
    // The text and its closing NUL in one message.
    return connection->Write(text.GetString(), text.GetLength() + 1) == text.GetLength() + 1;
}

Utils::CStringA CExternalAppMessage::Text(const char* name) const
{
    Utils::CStringA text;
    GetString(name, text);
    return text;
}

const char* VersionSuffix(int version)
{
    switch (version) {
    case MESSAGE_VERSION_1:
        return ".v1";
    case MESSAGE_VERSION_1_1:
        return ".v1.1";
    case MESSAGE_VERSION_1_2:
        return ".v1.2";
    default:
        return "";
    }
}

} // namespace ExtAppAPI
