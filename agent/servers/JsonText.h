#pragma once
// A text as a JSON string: in double quotes, with "\" and '"' escaped and
// every control or non-ASCII character written as \uXXXX (UTF-16), so that
// the result is plain ASCII.
#include <QString>

QString JsonStringLiteral(const QString& text);
