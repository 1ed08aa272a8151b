/*
 * Turns a reader's error state into the parsers' result code; without an error the caller's result
 * passes through unchanged.
 */
#include "agent/brexn/XmlDocuments.h"

#include "agent/brexn/BrexnErrors.h"
#include "agent/main/logger/trace/Trace.h"

namespace Brexn {

int ParseResult(QXmlStreamReader& reader, int result)
{
    if (!reader.hasError())
        return result;
    // Taken before raiseError, which replaces the reader's text with one naming the element.
    const QString detail = reader.errorString();
    reader.raiseError(QStringLiteral("Can not parse element <") + reader.name().toString() + QStringLiteral(">."));
    WEQ_TRACE().SetLevel(kLogError) << reader.errorString() << " (" << detail << ", line "
                                    << static_cast<int>(reader.lineNumber()) << ")";
    return kXmlError;
}

} // namespace Brexn
