/*
 * Supplies what a settings field needs to check typed text: a pattern or an integer range turned
 * into a Qt validator, and the translated lines that explain the rule. The patterns are built once
 * at program start, the combined ones from those above them. The rule texts are translated anew at
 * each call, so they follow the translator installed at that moment.
 */
#include "validationrules.h"

#include <QCoreApplication>
#include <QIntValidator>
#include <QLocale>
#include <QRegExp>
#include <QRegExpValidator>

namespace ValidationRules {

namespace {

const QString kIpv4Pattern = QStringLiteral(
    R"(^(([0-9]|[1-9][0-9]|1[0-9]{2}|2[0-4][0-9]|25[0-5])\.){3}([0-9]|[1-9][0-9]|1[0-9]{2}|2[0-4][0-9]|25[0-5])$)");

QString Text(const char* text)
{
    return QCoreApplication::translate("QObject", text);
}

} // namespace

const QString UrlPattern =
    QStringLiteral(R"(^(?:http(s)?:\/\/)?[\w.-]+(?:\.[\w\.-]+)+[\w\-\_~:/?#[\]@!\$&'\(\)\*\+,;=.]+$)");
const QString DomainNamePattern = QStringLiteral(
    R"(^(([a-zA-Z0-9]|[a-zA-Z0-9][a-zA-Z0-9\-]*[a-zA-Z0-9])\.)*([A-Za-z0-9]|[A-Za-z0-9][A-Za-z0-9\-]*[A-Za-z0-9])$)");
// Must stay below the patterns it joins, as strings in one file are initialized in order of
// definition.
const QString IpOrHostPattern = kIpv4Pattern + "|" + DomainNamePattern;
const QString OptionalIpOrHostPattern = IpOrHostPattern + "|^$";
// The leading plus is not counted in the 25 characters; spaces are refused.
const QString PhoneNumberPattern = QStringLiteral(R"(^(\+){0,1}([a-zA-Z\d\#\*\-\(\)\,]{1,25})$)");
const QString OptionalPhoneNumberPattern = PhoneNumberPattern + "|^$";
const QString OptionalCountryCodePattern = QStringLiteral(R"(^(\+?\d{1,3}|\d{1,3})$|^$)");
const QString NumberListPattern = QStringLiteral(R"(\d{1,2}(,\d{1,2}){0,})");
const QString OptionalNumberListPattern = NumberListPattern + "|^$";
// One to nine single digits: "1,2,3" matches, "12" does not.
const QString DigitListPattern = QStringLiteral(R"(^[\d](,[\d]){0,8}$)");

QRegExpValidator* MakePatternValidator(const QString& pattern, QObject* parent)
{
    return new QRegExpValidator(QRegExp(pattern), parent);
}

QIntValidator* MakeIntValidator(int lower, int upper, QObject* parent)
{
    auto* validator = new QIntValidator(lower, upper, parent);
    // Starting from the C locale keeps the accepted digits and signs independent of the user's
    // language.
    QLocale plain = QLocale::c();
    plain.setNumberOptions(QLocale::RejectGroupSeparator);
    validator->setLocale(plain);
    return validator;
}

QString ValidationRulesHeader()
{
    return Text("Please make sure the entered value satisfies the following rules:\n");
}

QString RuleLines(const QString& message)
{
    // The header is translated again here, so it is only found in a message built in the same
    // language; any other message comes back whole.
    const QString header = ValidationRulesHeader();
    return message.startsWith(header) ? message.mid(header.size()) : message;
}

QString NotEmptyRule()
{
    return Text(" - The field should not be empty\n");
}

QString RangeRule(int lower, int upper)
{
    return Text(" - The value should be within the range of %1 to %2\n").arg(lower).arg(upper);
}

QString UrlRule()
{
    return Text(" - The value should be a valid URL (Examples: \"https://www.example.com\", \"http://127.0.0.1\")\n");
}

QString DomainNameRule()
{
    return Text(" - The value should be a valid domain name (Example: \"sip.example.com\")\n");
}

QString IpOrHostRule()
{
    return Text(" - The value should be a valid IP Address or a valid Hostname (Examples: \"127.0.0.1\", "
                "\"host.example.com\")\n");
}

QString PhoneNumberRule()
{
    return Text(" - Phone number could contain digits, letters or special symbols (\"#\", \"*\", \"-\", \"(\", \")\", "
                "\"+\", \",\")\n");
}

QString CountryCodeRule()
{
    return Text(" - Country code could contain digits, special symbols (\"#\", \"*\")\n - Contry code could start with "
                "special symbol \"+\"");
}

QString NumberListRule()
{
    return Text(" - The value should be numbers delimited by comma (Examle: \"7\", \"2,9\")");
}

} // namespace ValidationRules
