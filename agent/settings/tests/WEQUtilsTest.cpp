#include "agent/settings/WEQUtils.h"
#include "agent/settings/SignalEvent.h"
#include "agent/settings/TripleDes.h"
#include "testing/TreePaths.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTextStream>

#include <thread>

namespace {

TEST(WEQUtils, QuoteArgumentEscapesBackslashesAndQuotes)
{
    const struct {
        const char* text;
        const char* quoted;
    } cases[] = {
        {R"(say "hi")", R"(say \"hi\")"},
        {R"(a\b)", R"(a\\b)"},
        {R"(a\\b)", R"(a\\b)"},
        {R"(a\\"b)", R"(a\\\"b)"},
        {R"(a\"b)", R"(a\"b)"},
        {R"(end\)", R"(end\\)"},
        {"plain", "plain"},
        {R"("")", R"(\"\")"},
        {"", ""},
    };
    for (const auto& c : cases) {
        QString text = QString::fromUtf8(c.text);
        WEQUtils::QuoteArgument(text);
        EXPECT_EQ(text.toStdString(), c.quoted) << c.text;
    }
}

TEST(WEQUtils, CamelCaseToWords)
{
    const struct {
        const char* identifier;
        bool capitalise;
        const char* words;
    } cases[] = {
        {"invalidReasonCode", true, "Invalid reason code"},
        {"XMLParser", false, "XML parser"},
        {"userID", true, "User ID"},
        {"ab", true, "ab"},
        {"agentStateError", false, "agent state error"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WEQUtils::CamelCaseToWords(QString::fromUtf8(c.identifier), c.capitalise).toStdString(), c.words)
            << c.identifier;
}

TEST(WEQUtils, SmallTextFunctions)
{
    EXPECT_EQ(WEQUtils::HttpErrorText(0), "success");
    EXPECT_EQ(WEQUtils::HttpErrorText(19), "request cancelled");
    EXPECT_EQ(WEQUtils::HttpErrorText(20), "unknown error");
    EXPECT_EQ(WEQUtils::HttpErrorText(-1), "unknown error");
    EXPECT_TRUE(WEQUtils::IsEmailAddress("agent@"));
    EXPECT_FALSE(WEQUtils::IsEmailAddress("agent"));

    Utils::CStringW text(L"A");
    WEQUtils::ObscureText(text);
    EXPECT_EQ(text, L"be");
    WEQUtils::RevealText(text);
    EXPECT_EQ(text, L"A");

    EXPECT_TRUE(ToCString(QString()).IsEmpty());
    EXPECT_TRUE(ToQString(Utils::CStringW()).isEmpty());
    EXPECT_EQ(ToCString(QStringLiteral("Zoë")), L"Zoë");
    Utils::CArray<Utils::CStringW> array;
    array.Add(L"one");
    array.Add(L"two");
    EXPECT_EQ(ToQStringList(array), (QStringList{"one", "two"}));
}

QString Fixture(const char* name)
{
    return QString::fromStdString(TestTree::SourcePath("agent/settings/tests/fixtures/tripledes/")) +
           QString::fromLatin1(name);
}

// The values of values.txt were encrypted by openssl (make-fixtures.sh)
// with both key sets of test.keys.
TEST(TripleDes, DecryptsValuesMadeByOpenssl)
{
    const WEQUtils::TripleDesKeys keys = WEQUtils::LoadTripleDesKeys(Fixture("test.keys"));
    ASSERT_TRUE(keys.IsValid());
    QFile file(Fixture("values.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    int rows = 0;
    for (QTextStream lines(&file); !lines.atEnd(); ++rows) {
        const QStringList row = lines.readLine().split(QLatin1Char('\t'));
        ASSERT_EQ(row.size(), 2);
        EXPECT_EQ(WEQUtils::TripleDesDecryptString(row[0], keys), row[1]) << row[0].toStdString();
    }
    EXPECT_GE(rows, 2);
}

TEST(TripleDes, WeakKeyOrMissingKeysGiveNothing)
{
    WEQUtils::TripleDesKeys keys = WEQUtils::LoadTripleDesKeys(Fixture("test.keys"));
    keys.set1.replace(8, 8, QByteArray::fromHex("FEFEFEFEFEFEFEFE"));
    EXPECT_TRUE(WEQUtils::TripleDesDecryptString(QStringLiteral("yEAZquZKFdNCVFL1s4oPCFnpy85HUa597BtoG7B/H1o="), keys)
                    .isEmpty());
    // A weak key stays weak whatever its parity bits.
    keys.set1.replace(8, 8, QByteArray::fromHex("0000000000000000"));
    EXPECT_TRUE(WEQUtils::TripleDesDecryptString(QStringLiteral("yEAZquZKFdNCVFL1s4oPCFnpy85HUa597BtoG7B/H1o="), keys)
                    .isEmpty());
    EXPECT_FALSE(WEQUtils::LoadTripleDesKeys(Fixture("missing.keys")).IsValid());
    EXPECT_TRUE(WEQUtils::TripleDesDecryptString(QStringLiteral("yEAZquZKFdNCVFL1s4oPCFnpy85HUa597BtoG7B/H1o="),
                                                 WEQUtils::TripleDesKeys())
                    .isEmpty());
}

TEST(SignalEvent, SetBeforeWaitReturnsAtOnceAndStaysSetUntilReset)
{
    WEQUtils::SignalEvent event;
    event.set();
    event.wait();
    event.wait();
    event.reset();
    std::thread setter([&] { event.set(); });
    event.wait();
    setter.join();
}

} // namespace
