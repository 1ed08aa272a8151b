// The validators' patterns and the integer validator, each with texts it
// accepts and refuses, and the rule texts of a message.
#include "agent/ui/config/validationrules.h"

#include <QIntValidator>
#include <QRegExpValidator>
#include <gtest/gtest.h>

namespace {

// Only a complete text counts. A validator also knows an intermediate state for text that may
// still become valid, and that is a refusal here. The text is passed by value because validate may
// change it.
bool Acceptable(const QValidator& validator, QString text)
{
    int position = 0;
    return validator.validate(text, position) == QValidator::Acceptable;
}

// The pattern is held by reference, so it must outlive the table of cases; the samples are copies.
struct SPatternCase {
    const char* name;
    const QString& pattern;
    QStringList accepted;
    QStringList refused;
};

// The samples sit at the limits: a number list takes 99 but not 100, a digit list nine digits but
// not ten, a phone number 25 characters but not 26. The optional patterns also accept the empty
// text, which the plain forms refuse.
TEST(ValidationRules, EveryPatternAcceptsAndRefusesItsSamples)
{
    const SPatternCase cases[] = {
        {"NumberList", ValidationRules::NumberListPattern, {"7", "2,9", "10,99"}, {"7,", "", "100", "1,,2"}},
        {"OptionalNumberList", ValidationRules::OptionalNumberListPattern, {"", "2,9"}, {"7,"}},
        {"DigitList",
         ValidationRules::DigitListPattern,
         {"1", "1,2,9", "1,2,3,4,5,6,7,8,9"},
         {"12", "1,,2", "1,2,3,4,5,6,7,8,9,1", ""}},
        {"OptionalCountryCode", ValidationRules::OptionalCountryCodePattern, {"+1", "123", ""}, {"+1234", "1a"}},
        {"PhoneNumber",
         ValidationRules::PhoneNumberPattern,
         {QString(25, '1'), "+(1)-2#*,", "Ext12"},
         {QString(26, '1'), "", "1 2"}},
        {"OptionalPhoneNumber", ValidationRules::OptionalPhoneNumberPattern, {"", "+12"}, {"1 2"}},
        {"IpOrHost",
         ValidationRules::IpOrHostPattern,
         {"10.0.0.1", "host.example", "localhost"},
         {"", "host.", "-host.example"}},
        {"OptionalIpOrHost", ValidationRules::OptionalIpOrHostPattern, {"", "10.0.0.1"}, {"a-.b"}},
        {"Domain", ValidationRules::DomainNamePattern, {"sip.example.com", "a-b.c"}, {"a-.b", ".example", ""}},
        {"Url",
         ValidationRules::UrlPattern,
         {"http://host.example/x", "https://www.example.com", "host.example"},
         {"", "http://host", "ftp://"}},
    };
    for (const SPatternCase& c : cases) {
        QObject owner;
        const QRegExpValidator* validator = ValidationRules::MakePatternValidator(c.pattern, &owner);
        for (const QString& text : c.accepted)
            EXPECT_TRUE(Acceptable(*validator, text)) << c.name << " refuses \"" << text.toStdString() << "\"";
        for (const QString& text : c.refused)
            EXPECT_FALSE(Acceptable(*validator, text)) << c.name << " accepts \"" << text.toStdString() << "\"";
    }
}

// Both ends of the range are accepted. The empty text is refused too, so a port field cannot be
// left blank.
TEST(ValidationRules, ThePortValidatorTakesPlainNumbersInItsRangeOnly)
{
    QObject owner;
    const QIntValidator* port = ValidationRules::MakeIntValidator(0, 65535, &owner);
    for (const char* text : {"0", "5060", "65535"})
        EXPECT_TRUE(Acceptable(*port, text)) << text;
    // A group separator would be stored as typed and read back as no number.
    for (const char* text : {"70000", "", "65,535", "5 060", "-1"})
        EXPECT_FALSE(Acceptable(*port, text)) << text;
}

// The header and the rules are simply joined: each part brings its own line break and each rule
// its own " - ", so a caller adds nothing between them.
TEST(ValidationRules, AMessageIsTheHeaderAndItsRules)
{
    const QString message = ValidationRules::ValidationRulesHeader() + ValidationRules::NotEmptyRule() +
                            ValidationRules::RangeRule(0, 65535);
    EXPECT_EQ(message, "Please make sure the entered value satisfies the following rules:\n"
                       " - The field should not be empty\n"
                       " - The value should be within the range of 0 to 65535\n");
    // The texts are compared to the letter, so a change of wording in a rule must be made here as
    // well. These two rules end without a line break, unlike the ones in the loop below.
    EXPECT_TRUE(ValidationRules::NumberListRule().endsWith("(Examle: \"7\", \"2,9\")"));
    EXPECT_TRUE(ValidationRules::CountryCodeRule().endsWith("\"+\""));
    for (const QString& rule : {ValidationRules::UrlRule(), ValidationRules::DomainNameRule(),
                                ValidationRules::IpOrHostRule(), ValidationRules::PhoneNumberRule()})
        EXPECT_TRUE(rule.startsWith(" - ") && rule.endsWith(")\n")) << rule.toStdString();
}

} // namespace
