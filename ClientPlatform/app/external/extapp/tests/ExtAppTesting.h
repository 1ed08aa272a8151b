#pragma once
// The extapp tests' reading of sent texts: the envelope's type name and body.
#include <json/json.h>

#include <memory>
#include <string>

namespace ExtAppTesting {

// The parsed envelope; null when the text is not a JSON object.
inline Json::Value Parse(const std::string& text)
{
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors) || !root.isObject())
        return Json::Value();
    return root;
}

inline std::string TypeOf(const Json::Value& root)
{
    return root.isObject() && !root.getMemberNames().empty() ? root.getMemberNames().front() : std::string();
}

inline Json::Value BodyOf(const Json::Value& root)
{
    const std::string type = TypeOf(root);
    return type.empty() ? Json::Value() : root[type];
}

// An envelope's text: {"<type>": <body>} with the body given as JSON text.
inline std::string Envelope(const std::string& type, const std::string& body)
{
    return "{\"" + type + "\": " + body + "}";
}

inline std::string Name(const std::string& kind, const std::string& suffix)
{
    return "vnd.qelto.clientresources." + kind + suffix;
}

} // namespace ExtAppTesting
