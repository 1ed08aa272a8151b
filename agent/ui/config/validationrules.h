#pragma once
// The settings dialog's checks of typed values: the patterns of its
// regular-expression validators, the integer validator, and the rule texts
// that the validation message is made of (translated in the context
// "QObject"). A message is the header, NotEmptyRule for a value that must
// not be empty, then one rule.
#include <QString>

class QObject;
class QIntValidator;
class QRegExpValidator;

namespace ValidationRules {

extern const QString UrlPattern;
extern const QString DomainNamePattern;
extern const QString IpOrHostPattern;
extern const QString OptionalIpOrHostPattern;
extern const QString PhoneNumberPattern;
extern const QString OptionalPhoneNumberPattern;
extern const QString OptionalCountryCodePattern;
extern const QString NumberListPattern;
extern const QString OptionalNumberListPattern;
extern const QString DigitListPattern;

// A validator of the pattern (the whole text must match), owned by `parent`.
QRegExpValidator* MakePatternValidator(const QString& pattern, QObject* parent);
// A validator of plain decimal integers from `lower` to `upper`, owned by
// `parent`: a group separator ("65,535") is refused, as the value is stored
// as typed and read back as a number.
QIntValidator* MakeIntValidator(int lower, int upper, QObject* parent);

QString ValidationRulesHeader();
// The rule lines of a validation message: the message without the header
// it starts with.
QString RuleLines(const QString& message);
QString NotEmptyRule();
QString RangeRule(int lower, int upper);
QString UrlRule();
QString DomainNameRule();
QString IpOrHostRule();
QString PhoneNumberRule();
QString CountryCodeRule();
QString NumberListRule();

} // namespace ValidationRules
