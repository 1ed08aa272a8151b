#include "agent/settings/WEQUtils.h"

#include "agent/settings/byid/SettingsLog.h"

#include <exception>
#include <vector>

using WEQConfigurationModule::kLogCritical;
using WEQConfigurationModule::kLogError;
using WEQConfigurationModule::WriteSettingsLog;

namespace {

// Runs a conversion; an exception is logged under the function's name and
// the conversion's result so far stands.
template <typename F>
void Converting(const char* function, F convert)
{
    try {
        convert();
    } catch (const std::exception& error) {
        WriteSettingsLog(function, kLogError, error.what());
    } catch (...) {
        WriteSettingsLog(function, kLogCritical, "Unexpected exception");
    }
}

const char* const kHttpErrorTexts[] = {"success",
                                       "error received",
                                       "operation timed out",
                                       "URL is invalid",
                                       "access denied by server",
                                       "proxy resolve error",
                                       "host server resolve error",
                                       "connect error",
                                       "protocol not supported",
                                       "invalid signals length",
                                       "out of memory",
                                       "SSL connection error",
                                       "local certificate error",
                                       "remote certificate error",
                                       "invalid response",
                                       "send error",
                                       "receive error",
                                       "interface error",
                                       "not implemented",
                                       "request cancelled"};

int HexValue(QChar c)
{
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return c.unicode() - '0';
    if (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        return c.unicode() - 'a' + 10;
    return -1;
}

} // namespace

Utils::CStringW ToCString(const QString& text)
{
    Utils::CStringW result;
    Converting("ToCString", [&] {
        if (text.isEmpty())
            return;
        std::vector<wchar_t> buffer(static_cast<size_t>(text.size()) + 1, L'\0');
        const int length = text.toWCharArray(buffer.data());
        result = Utils::CStringW(std::wstring(buffer.data(), static_cast<size_t>(length)).c_str());
    });
    return result;
}

QString ToQString(const Utils::CStringW& text)
{
    QString result;
    Converting("ToQString", [&] { result = QString::fromWCharArray(text.GetString(), text.GetLength()); });
    return result;
}

QStringList ToQStringList(const Utils::CArray<Utils::CStringW>& array)
{
    QStringList result;
    Converting("ToQStringList", [&] {
        for (int i = 0; i < static_cast<int>(array.GetSize()); ++i)
            result.append(ToQString(*array.GetAt(i)));
    });
    return result;
}

QString ToQString(const std::string& text)
{
    return QString::fromStdString(text);
}

namespace WEQUtils {

void QuoteArgument(QString& text)
{
    const QChar backslash(QLatin1Char('\\'));
    const QChar quote(QLatin1Char('"'));
    for (int at = 0; at < text.size();) {
        if (text[at] != backslash) {
            ++at;
            continue;
        }
        int end = at;
        while (end < text.size() && text[end] == backslash)
            ++end;
        const int run = end - at;
        const bool quoteFollows = end < text.size() && text[end] == quote;
        if ((quoteFollows && run % 2 == 0) || (!quoteFollows && run % 2 == 1)) {
            text.insert(at, backslash);
            ++end;
        }
        at = end;
    }
    for (int at = 0; at < text.size(); ++at) {
        if (text[at] == quote && (at == 0 || text[at - 1] != backslash)) {
            text.insert(at, backslash);
            ++at;
        }
    }
}

QString HttpErrorText(int code)
{
    const int count = static_cast<int>(sizeof kHttpErrorTexts / sizeof kHttpErrorTexts[0]);
    return QString::fromLatin1(code >= 0 && code < count ? kHttpErrorTexts[code] : "unknown error");
}

QString CamelCaseToWords(const QString& identifier, bool capitaliseFirst)
{
    if (identifier.size() <= 2)
        return identifier;
    QString words(capitaliseFirst ? identifier[0].toUpper() : identifier[0]);
    for (int i = 1; i + 1 < identifier.size(); ++i) {
        const QChar c = identifier[i];
        if (c.isUpper() && identifier[i + 1].isLower())
            words += QLatin1Char(' ') + c.toLower();
        else if (c.isUpper() && identifier[i - 1].isLower())
            words += QLatin1Char(' ') + c;
        else
            words += c;
    }
    return words + identifier.back();
}

bool IsEmailAddress(const QString& text)
{
    return text.contains(QLatin1Char('@'));
}

void ObscureText(Utils::CStringW& text)
{
    const QString plain = ToQString(text);
    QString encoded;
    for (QChar c : plain)
        encoded += QString::asprintf("%02x", static_cast<unsigned>(~c.unicode() & 0xff));
    text = ToCString(encoded);
}

void RevealText(Utils::CStringW& text)
{
    const QString encoded = ToQString(text);
    QString plain;
    for (int i = 0; i + 1 < encoded.size(); i += 2) {
        const int high = HexValue(encoded[i]);
        const int low = HexValue(encoded[i + 1]);
        if (high < 0 || low < 0)
            break;
        plain += QChar(static_cast<ushort>(~(high * 16 + low) & 0xff));
    }
    text = ToCString(plain);
}

} // namespace WEQUtils
