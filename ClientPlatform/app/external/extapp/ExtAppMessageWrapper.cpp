/*
 * Converts between the wire text and message objects. The envelope is a JSON object whose member
 * name is the message's type name and whose value is the body. Reading takes two steps:
 * Deserialize parses and keeps the result, then GetMessage hands it out if it is usable. Failures
 * are logged, not thrown or returned, so the caller learns of them from an empty GetMessage.
 */
#include "external/extapp/ExtAppMessageWrapper.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "external/extapp/ExtAppRegistry.h"

#include <memory>
#include <string>

namespace ExtAppAPI {

namespace {

void LogInvalid(const std::string& reason)
{
    Utils::Log()->LogError(Utils::LOG_CAT_EXTAPP, "CExternalAppMessageWrapper::Deserialize(): Invalid json: %s\n",
                           reason.c_str());
}

} // namespace

void CExternalAppMessageWrapper::Deserialize(const Utils::CStringA& text)
{
    // Cleared before parsing, so that a failed parse cannot leave the previous message to be taken
    // for this one.
    m_typeName = Utils::CStringA();
    m_message.reset();
    Json::Value root;
    std::string errors;
    Json::CharReaderBuilder builder;
    builder["collectComments"] = true;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    try {
        if (!reader->parse(text.GetString(), text.GetString() + text.GetLength(), &root, &errors)) {
            LogInvalid(errors);
            return;
        }
    } catch (const Json::Exception& exception) {
        // The reader throws past its nesting bound.
        LogInvalid(exception.what());
        return;
    }
    // Valid JSON may still be an array or a number, and getMemberNames below accepts only an
    // object or null.
    if (!root.isObject()) {
        LogInvalid("the root is not an object");
        return;
    }
    const Json::Value::Members names = root.getMemberNames();
    if (names.empty()) {
        Utils::Log()->LogError(Utils::LOG_CAT_EXTAPP, "JSON Object Property name cannot be empty.\n");
        return;
    }
    // jsoncpp keeps members sorted by name, so with several members the first in that order
    // counts, not the first in the text: {"b":{},"a":{}} is read as type "a". The others are
    // ignored. The type name stays set even when no message comes of it.
    m_typeName = Utils::CStringA(names.front().data(), static_cast<int>(names.front().size()));
    m_message = DeserializeMessage(m_typeName, root[names.front()]);
    if (!m_message)
        Utils::Log()->LogError(Utils::LOG_CAT_EXTAPP, "JSON Object Property value cannot be NULL.\n");
}

MessagePtr CExternalAppMessageWrapper::GetMessage() const
{
    // An unknown message reads no body, so it is never present.
    if (!m_message || dynamic_cast<CExternalAppUnknownMessage*>(m_message.get()) || !m_message->IsSet())
        return nullptr;
    return m_message;
}

Utils::CStringA CExternalAppMessageWrapper::ToText(const CExternalAppMessage& message)
{
    Json::Value body;
    message.ToJSON(body);
    Json::Value root(Json::objectValue);
    // The name is built with its explicit length, and as the root's only member it is what
    // Deserialize picks when reading the text back.
    root[std::string(message.GetTypeName().GetString(), static_cast<size_t>(message.GetTypeName().GetLength()))] =
        body;
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "   ";
    const std::string text = Json::writeString(writer, root) + "\n";
    return Utils::CStringA(text.data(), static_cast<int>(text.size()));
}

} // namespace ExtAppAPI
