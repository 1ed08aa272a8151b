// The program's start-up boxes as they open: which of them stay over other
// windows.
#include "agent/main/AgentMain.h"
#include "agent/main/FirstRun.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

struct SeenBox {
    QString title;
    QString text;
    bool onTop = false;
};

// Runs `open`, which waits on a modal box, and closes the box it opened.
SeenBox Seen(const std::function<void()>& open)
{
    SeenBox seen;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr)
            return;
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        box->button(QMessageBox::Ok)->click();
    });
    poll.start(10);
    open();
    return seen;
}

TEST(StartupBoxes, TheLostConfigurationBoxOpensInPlaceOverNothingOfTheProgram)
{
    const StartupSeams seams = StartupSeams::Program();
    const SeenBox lost = Seen([&] { showConfigurationLostMessage(seams); });
    EXPECT_EQ(lost.title, "Qelto Agent");
    EXPECT_TRUE(lost.text.startsWith("Configuration File Lost\n")) << lost.text.toStdString();
    EXPECT_FALSE(lost.onTop);
    // The others (another instance, a call message not handed over) may come
    // up among the windows of the instance already running: on top.
    const SeenBox other = Seen([&] { seams.information("Qelto Agent", "another"); });
    EXPECT_TRUE(other.onTop);
}

} // namespace
