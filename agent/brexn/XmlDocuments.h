#pragma once
// Helpers of the settings reader's document parsers, over one
// QXmlStreamReader positioned on a start element.
#include <QString>
#include <QXmlStreamReader>

namespace Brexn {

// An attribute counts as true when its value, lower-cased, is "true".
inline bool IsTrue(const QString& value)
{
    return value.toLower() == QLatin1String("true");
}

// The attribute's value; empty when it is missing.
inline QString Attribute(const QXmlStreamReader& reader, const char* name)
{
    return reader.attributes().value(QLatin1String(name)).toString();
}

inline bool HasAttribute(const QXmlStreamReader& reader, const char* name)
{
    return reader.attributes().hasAttribute(QLatin1String(name));
}

// 102 (logged, with the reader's error named after the element) when the
// document was badly formed, else the result.
int ParseResult(QXmlStreamReader& reader, int result);

} // namespace Brexn
