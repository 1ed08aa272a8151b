#include <gtest/gtest.h>

#include "agent/ui/appmanagers/headset/HidReport.h"

using namespace Headset;

namespace {

TEST(HidReport, TextOfBytes)
{
    const unsigned char jabra[] = {0x04, 0x01, 0x00, 0x00};
    EXPECT_EQ("0x4 0x1 0x0 0x0", ReportText(jabra, 4));
    const unsigned char wide[] = {0x02, 0x30, 0xff};
    EXPECT_EQ("0x2 0x30 0xff", ReportText(wide, 3));
}

TEST(HidReport, BytesOfText)
{
    const struct {
        const char* text;
        QByteArray bytes;
    } cases[] = {
        {"0x17 0x1", QByteArray("\x17\x01", 2)},
        {"0x2 zz 0x3", QByteArray("\x02\x00\x03", 3)},
        {"0x1 0x2 0x3 0x4 0x5", QByteArray("\x01\x02\x03\x04", 4)},
    };
    for (const auto& c : cases) {
        const QByteArray bytes = ReportBytes(QString::fromLatin1(c.text), 4);
        EXPECT_EQ(c.bytes.leftJustified(4, '\0'), bytes) << c.text;
    }
}

TEST(HidReport, ModelLookUp)
{
    EXPECT_TRUE(IsSupportedModel("Jabra BIZ 2400 II CC"));
    EXPECT_TRUE(IsSupportedModel("Plantronics Blackwire C510 M"));
    EXPECT_FALSE(IsSupportedModel("Plantronics Blackwire C510 M USB"));
    EXPECT_FALSE(IsSupportedModel("plantronics c520"));

    // The first model the name contains gives the tables.
    const ModelTables extended = TablesFor("Plantronics Blackwire C510 M USB");
    EXPECT_TRUE(extended.input.isEmpty());
    EXPECT_TRUE(extended.output.isEmpty());
    EXPECT_EQ("0x19 0x3", TablesFor("Plantronics C520").output.value(1));
    EXPECT_EQ("0x2 0x1 0x0", TablesFor("Jabra BIZ 2400 II CC").input.value(4));
    EXPECT_EQ("0x3 0x5", TablesFor("Qelto HX30 Touch Controller").output.value(6));
    EXPECT_TRUE(TablesFor("Unknown Headset").input.isEmpty());
}

} // namespace
