#include "manager/h323/ASN1Logger.h"

#include "testing/TempDir.h"
#include "testing/pattern/TextPattern.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using H323::CASN1Logger;

std::string Read(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int Print(CASN1Logger& logger, const char* format, ...) __attribute__((format(printf, 2, 3)));
int Print(CASN1Logger& logger, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int result = logger.PrintMessageV(format, arguments);
    va_end(arguments);
    return result;
}

void Trace(CASN1Logger& logger, int module, int line, const char* format, ...) __attribute__((format(printf, 4, 5)));
void Trace(CASN1Logger& logger, int module, int line, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    logger.StackTraceV(module, line, format, arguments);
    va_end(arguments);
}

class ASN1LoggerTest : public ::testing::Test {
protected:
    std::string Path() const { return m_dir.Path() + "/H323ASN1.txt"; }

    TempDir m_dir;
    CASN1Logger m_logger;
};

TEST_F(ASN1LoggerTest, SizeLimitFromTheLogSizeSetting)
{
    EXPECT_EQ(150921, CASN1Logger::MaxSizeFor(100));
    EXPECT_EQ(1436, CASN1Logger::MaxSizeFor(1));
}

TEST_F(ASN1LoggerTest, ClosedFileTakesNothing)
{
    m_logger.SetFile(Path(), 100000);
    EXPECT_EQ(-1, Print(m_logger, "value RasMessage ::= %d\n", 1));
    Trace(m_logger, 4, 120, "ignored\n");
    EXPECT_FALSE(std::filesystem::exists(Path()));

    m_logger.SetFile(m_dir.Path() + "/missing/H323ASN1.txt", 100000);
    EXPECT_FALSE(m_logger.Start());
    EXPECT_FALSE(m_logger.IsOpen());
}

TEST_F(ASN1LoggerTest, PduLinesAreTimeStampedAndTraceLinesNameTheirModule)
{
    m_logger.SetFile(Path(), 100000);
    ASSERT_TRUE(m_logger.Start());
    EXPECT_TRUE(m_logger.Start());
    EXPECT_EQ(0, Print(m_logger, "value RasMessage ::= gatekeeperRequest : {\n"));
    EXPECT_EQ(0, Print(m_logger, "  requestSeqNum %d\n", 12));
    EXPECT_EQ(0, Print(m_logger, "value H323-UserInformation ::= {\n"));
    EXPECT_EQ(0, Print(m_logger, "%s", ""));
    Trace(m_logger, 4, 120, "text %d\n", 5);
    Trace(m_logger, 11, 7, "outside\n");
    m_logger.Stop();

    const std::string text = Read(Path());
    const std::string expected(
        "\\[\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d:\\d{3}\\] value RasMessage ::= gatekeeperRequest : \\{\n"
        "  requestSeqNum 12\n"
        "\\[[^\\]]+\\] value H323-UserInformation ::= \\{\n"
        "H225:120:text 5\n"
        ":7:outside\n");
    EXPECT_TRUE(TextPattern::Match(text, expected)) << text;
}

TEST_F(ASN1LoggerTest, AFullFileIsSetAsideAndANewOneBegins)
{
    m_logger.SetFile(Path(), 30);
    ASSERT_TRUE(m_logger.Start());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(0, Print(m_logger, "line %d of some length, past the limit\n", i));
    Trace(m_logger, 5, 1, "trace past the limit as well, once more\n");
    Print(m_logger, "last\n");
    EXPECT_TRUE(m_logger.IsOpen());
    m_logger.Stop();

    EXPECT_EQ("last\n", Read(Path()));
    EXPECT_EQ("H245:1:trace past the limit as well, once more\n", Read(m_dir.Path() + "/H323ASN1_1.txt"));
    EXPECT_EQ("line 0 of some length, past the limit\n", Read(m_dir.Path() + "/H323ASN1_4.txt"));
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path() + "/H323ASN1_5.txt"));
}

} // namespace
