/*
 * Turns an XML text into a filled message object: the root tag gives a type id, the factory builds
 * the class, and the object then parses the text itself.
 */
#include "message/MessageDocument.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/xml/Markup.h"
#include "message/MessageFactory.h"
#include "message/MessageTypes.h"

namespace Msg {

std::unique_ptr<CBaseMessage> CreateMessageFromDocument(const Utils::CStringW& document)
{
    XML::CMarkup markup;
    if (!markup.SetDoc(document)) {
        // SetDoc can refuse a text without leaving an error message, hence the fallback wording in
        // the log.
        const Utils::CStringW error = markup.GetError();
        Utils::CLogger::GetInstance()->LogWarning(
            Utils::LOG_CAT_CORE, L"CreateMessageFromDocument: document refused: %s",
            error.IsEmpty() ? L"no element" : error.GetString());
        return nullptr;
    }
    markup.FindElem();
    const Utils::CStringW name = markup.GetTagName();
    const int typeId = GetMessageTypeId(name);
    // Id 0 skips the factory; the reserved id 116 yields null from it, so one check covers both.
    std::unique_ptr<CBaseMessage> message(typeId == 0 ? nullptr : CMessageFactory::Create(typeId));
    if (!message) {
        Utils::CLogger::GetInstance()->LogWarning(
            Utils::LOG_CAT_CORE, L"CreateMessageFromDocument: document refused: \"%s\" names no message",
            name.GetString());
        return nullptr;
    }
    message->Deserialize(document);
    return message;
}

} // namespace Msg
