#pragma once
// Free functions the whole application layer uses: conversions between the
// core's wide text and Qt's strings, the escaping of a text for double
// quotes, display texts of HTTP client result codes and of error
// identifiers, the e-mail test of user names, the reversible encoding of
// stored values, and the decryption of encrypted values of downloaded
// configuration files. All are reentrant and keep no state.
#include "core/base/Array.h"
#include "core/base/StringW.h"

#include <QString>
#include <QStringList>

#include <string>

Utils::CStringW ToCString(const QString& text);
QString ToQString(const Utils::CStringW& text);
QStringList ToQStringList(const Utils::CArray<Utils::CStringW>& array);
// A standard narrow string, decoded as UTF-8.
QString ToQString(const std::string& text);

namespace WEQUtils {

// Escapes backslashes and double quotes in place so that the text can stand
// between double quotes (a JSON string, a command-line argument); it adds no
// quotes of its own.
void QuoteArgument(QString& text);

// The text of an HTTP client result code, "unknown error" for others.
QString HttpErrorText(int code);

// "invalidReasonCode" -> "Invalid reason code" (capitaliseFirst),
// "XMLParser" -> "XML parser"; texts of at most 2 characters unchanged.
QString CamelCaseToWords(const QString& identifier, bool capitaliseFirst);

// True when the text holds "@".
bool IsEmailAddress(const QString& text);

// Each UTF-16 code unit's complement, low 8 bits as two lower-case hex
// digits; RevealText reverses it (characters up to U+00FF only). It hides a
// value from a casual reader and uses no key.
void ObscureText(Utils::CStringW& text);
void RevealText(Utils::CStringW& text);

} // namespace WEQUtils
