// The media quality window: the shown level, figures and their colours,
// the call details, and the copied text.
#include "agent/ui/callviews/QualityWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

struct Window {
    QualityWindow window;
    // findChild returns null for a name that no QLabel has, and the result is used directly, so
    // the names passed in must match the window's object names exactly.
    QString text(const char* name) const { return window.findChild<QLabel*>(name)->text(); }
    QColor colour(const char* name) const
    {
        // Reads the palette's text colour, so this holds for colours set through the palette.
        return window.findChild<QLabel*>(name)->palette().color(QPalette::WindowText);
    }
    int bar(const char* name) const { return window.findChild<QProgressBar*>(name)->value(); }
};

// The text of a window that has had no report and no call. It writes "0 ms" with a space, unlike
// the labels, which show "0ms", and it ends without a line break.
const char kFreshText[] =
    "Quality\n"
    "Destination Address: none\n"
    "Codec sent: none\n"
    "Codec received: none\n"
    "Local Encryption: none\n"
    "Packet Loss: 0 lost - 0%\n"
    "Jitter Buffer: 0 ms\n"
    "Perceived Delay: 0 ms\n"
    "Ping Delay: 0 ms\n"
    "Bytes sent: 0\n"
    "Bytes received: 0\n"
    "QoS DSCP: 0\n"
    "QoS 802.1p: 0\n"
    "Call Details\n"
    "Remote Name: none\n"
    "Remote Number: none\n"
    "KXZ Name: none\n"
    "Collected Digits: none\n"
    "In KXZ Time: none\n"
    "XKLD: none\n"
    "XKLD2: none\n"
    "ZUOP: none";

TEST(QualityWindow, TheCopiedTextAndTheAccessibleName)
{
    Window w;
    w.window.onCopyToClipBoard();
    EXPECT_EQ(QApplication::clipboard()->text(QClipboard::Clipboard), kFreshText);
    // The accessible name is the same text with spaces for line breaks, so a change to a line or
    // its order shows up in both.
    EXPECT_EQ(w.window.accessibleName(), QString(kFreshText).replace('\n', ' '));
    EXPECT_EQ(w.window.objectName(), "QualityWindow");
    EXPECT_EQ(w.window.size(), QSize(701, 336));
}

TEST(QualityWindow, Grades)
{
    // Levels of 0 and below read "None", and those of 5 and above read "High". The number beside
    // the grade isn't limited: -1 and 7 are shown as they are.
    const std::vector<std::pair<int, const char*>> rows = {{-1, "None"}, {0, "None"},      {1, "Low"},  {2, "Medium"},
                                                           {3, "Good"},  {4, "Very Good"}, {5, "High"}, {7, "High"}};
    Window w;
    for (const auto& [level, grade] : rows) {
        MediaQualityReport report;
        report.qualityLevel = level;
        w.window.UpdateQuality(report);
        EXPECT_EQ(w.text("gradeLabel"), grade) << level;
        EXPECT_EQ(w.text("audioQualityLabel"), QString::number(level));
    }
}

TEST(QualityWindow, FiguresAndTheirColours)
{
    Window w;
    MediaQualityReport report;
    report.destinationAddress = "192.0.2.9";
    report.destinationPort = 65535;
    // The two codecs differ so that swapped labels would be noticed.
    report.rxCodec = "PCMU";
    report.txCodec = "PCMA";
    report.encryption = "SRTP_AES_CM_128_HMAC_SHA1_80";
    report.packetsLost = 12;
    report.packetLoss = 9;
    report.jitter = 7;
    // The two delays sit on either side of the border: 399 stays black and 400 turns red. The
    // second report swaps them, which also shows that a red label goes back to black.
    report.perceivedDelay = 399;
    report.pingDelay = 400;
    report.bytesSent = 1234;
    report.bytesReceived = 5678;
    report.dscp = 46;
    report.priority8021p = 5;
    w.window.UpdateQuality(report);
    EXPECT_EQ(w.text("destAddrLabel"), "192.0.2.9:65535");
    EXPECT_EQ(w.text("RxCodecLabel"), "PCMU");
    EXPECT_EQ(w.text("TxCodecLabel"), "PCMA");
    EXPECT_EQ(w.text("encriptionLabel"), "SRTP_AES_CM_128_HMAC_SHA1_80");
    EXPECT_EQ(w.text("packetLossLabel"), "12 lost - 9%");
    EXPECT_EQ(w.colour("packetLossLabel"), QColor(Qt::black));
    EXPECT_EQ(w.text("jitterBufferLabel"), "7ms");
    EXPECT_EQ(w.text("perceivedDelayLabel"), "399ms");
    EXPECT_EQ(w.colour("perceivedDelayLabel"), QColor(Qt::black));
    EXPECT_EQ(w.text("pingDelayLabel"), "400ms");
    EXPECT_EQ(w.colour("pingDelayLabel"), QColor(Qt::red));
    EXPECT_EQ(w.text("bytesSentLabel"), "1234");
    EXPECT_EQ(w.text("bytesReceivedLabel"), "5678");
    EXPECT_EQ(w.text("QoSDSCPLabel"), "46");
    EXPECT_EQ(w.text("QoS802pTagLabel"), "5");

    // 10 percent is the first loss shown in red; 9 was still black.
    report.packetLoss = 10;
    report.perceivedDelay = 400;
    report.pingDelay = 399;
    // The port is still 65535, but without an address the label reads plain "none" and shows no
    // port.
    report.destinationAddress.clear();
    report.encryption.clear();
    w.window.UpdateQuality(report);
    EXPECT_EQ(w.colour("packetLossLabel"), QColor(Qt::red));
    EXPECT_EQ(w.colour("perceivedDelayLabel"), QColor(Qt::red));
    EXPECT_EQ(w.colour("pingDelayLabel"), QColor(Qt::black));
    EXPECT_EQ(w.text("destAddrLabel"), "none");
    EXPECT_EQ(w.text("encriptionLabel"), "none");

    // A cleared report.
    w.window.UpdateQuality(MediaQualityReport());
    EXPECT_EQ(w.text("packetLossLabel"), "0 lost - 0%");
    EXPECT_EQ(w.text("jitterBufferLabel"), "0ms");
    EXPECT_EQ(w.text("gradeLabel"), "None");
}

TEST(QualityWindow, MutedMicrophoneShowsNoInput)
{
    Window w;
    MediaQualityReport report;
    report.inputLevel = 7;
    report.outputLevel = 4;
    // While this is on, the input bar stays at 0 although the report says 7; the output bar still
    // follows the report.
    w.window.SetInputLevelTracing(true);
    w.window.UpdateQuality(report);
    EXPECT_EQ(w.bar("inVolumeProgr"), 0);
    EXPECT_EQ(w.bar("outVolumeProgr"), 4);
    // Switching it off doesn't bring the level back by itself. The bar moves with the next report.
    w.window.SetInputLevelTracing(false);
    EXPECT_EQ(w.bar("inVolumeProgr"), 0);
    w.window.UpdateQuality(report);
    EXPECT_EQ(w.bar("inVolumeProgr"), 7);
}

TEST(QualityWindow, CallDetails)
{
    Window w;
    // xkld2 is left unset on purpose of the comparison below: in an active call, an empty field
    // reads "none" while its neighbours show their values.
    SessionDetails session(5, 1);
    session.callState = kCallStateActive;
    session.remoteName = "Ada Lovelace";
    session.remoteAddress = "5551234";
    session.kxzName = "Sales";
    session.collectedDigits = "42";
    session.inKxzTime = "12";
    session.xkld = "X1";
    session.zuop = "data";
    w.window.UpdateCallDetails(session);
    const QStringList shown = {w.text("remNameValLabel"),   w.text("remNumValLabel"),    w.text("KXZNameValLabel"),
                               w.text("colDigitsValLabel"), w.text("inKXZTimeValLabel"), w.text("XKLDValLabel"),
                               w.text("XKLD2ValLabel"),     w.text("ZUOPValLabel")};
    EXPECT_EQ(shown, QStringList({"Ada Lovelace", "5551234", "Sales", "42", "12", "X1", "none", "data"}));
    // The details also reach the accessible name, where neighbouring lines are joined by a space.
    EXPECT_TRUE(w.window.accessibleName().contains("Remote Name: Ada Lovelace Remote Number: 5551234"));

    // Only the state changes and the fields keep their texts, so it is the idle state that turns
    // all eight labels to "none".
    session.callState = kCallStateIdle;
    w.window.UpdateCallDetails(session);
    for (const char* name : {"remNameValLabel", "remNumValLabel", "KXZNameValLabel", "colDigitsValLabel",
                             "inKXZTimeValLabel", "XKLDValLabel", "XKLD2ValLabel", "ZUOPValLabel"})
        EXPECT_EQ(w.text(name), "none") << name;
}

TEST(QualityWindow, ClosingEmitsFinished)
{
    Window w;
    QSignalSpy finished(&w.window, &QualityWindow::finished);
    w.window.show();
    // close() delivers its event before it returns, so the signal can be counted at once.
    w.window.close();
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(w.window.isVisible());
}

} // namespace
