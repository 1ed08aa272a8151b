// Links handed to the desktop (the X11 platform hands them to xdg-open):
// only web links reach it. xdg-open is a stub of the test's own, first on
// PATH, that records what it is given.
#include "agent/ui/managers/tests/TrayOnlyTesting.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"

#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using TrayOnlyTesting::TrayOnlyTest;

TEST_F(TrayOnlyTest, OnlyHttpAndHttpsLinksReachTheDesktop)
{
    TempDir bin;
    const QString record = QString::fromStdString(bin.Path()) + "/opened";
    {
        QFile stub(QString::fromStdString(bin.Path()) + "/xdg-open");
        ASSERT_TRUE(stub.open(QIODevice::WriteOnly));
        stub.write(QString("#!/bin/sh\necho \"$1\" >> '%1'\n").arg(record).toUtf8());
        stub.close();
        stub.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    const ScopedEnv path("PATH", (bin.Path() + ":" + qgetenv("PATH").toStdString()).c_str());
    const AdaptorTesting::LogSince log;
    {
        HeadlessManager& manager = Make();
        manager.onOpenUrl("file:///etc/passwd", false);
        manager.onOpenUrl("javascript:alert(1)", false);
        manager.onOpenUrl("https://example.org/help", false);
        ASSERT_TRUE(QTest::qWaitFor([&record] { return QFile::exists(record); }, 10000)) << "the stub did not run";
        // Time for a refused link to arrive after it, had it been passed on.
        QTest::qWait(300);
        QFile opened(record);
        ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(opened.readAll()).trimmed().toStdString(), "https://example.org/help");
        EXPECT_NE(log.Text().find("scheme \"file\""), std::string::npos);
        EXPECT_NE(log.Text().find("scheme \"javascript\""), std::string::npos);
    }
}

} // namespace
