#pragma once
// ExtAppAPI::CExternalAppMessageWrapper: the envelope of one message, a JSON
// object whose one member is named by the type name and holds the body.
// Parsing never throws and never ends the connection: text that is not an
// envelope of a known, non-empty message gives no message (logged).
#include "external/extapp/ExtAppMessage.h"

namespace ExtAppAPI {

class CExternalAppMessageWrapper {
public:
    // Parses the text: the member whose name sorts first (byte order) is the
    // message.
    void Deserialize(const Utils::CStringA& text);
    // The message read; empty when none of its declared members was in the
    // body, or for an unknown type name.
    MessagePtr GetMessage() const;
    const Utils::CStringA& GetTypeName() const { return m_typeName; }

    // The message in its envelope as styled JSON text.
    static Utils::CStringA ToText(const CExternalAppMessage& message);

private:
    Utils::CStringA m_typeName;
    MessagePtr m_message;
};

} // namespace ExtAppAPI
