// Every hub signal that a UI slot takes, raised on a thread of its own,
// reaches the UI manager on the GUI thread: each argument type can be
// queued.
#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/ui/managers/base/BaseUIManager.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaMethod>
#include <QTest>
#include <QThread>
#include <QVariant>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Counts the queued slot calls delivered to the manager, and on which
// thread they were.
class QueuedCallCounter : public QObject {
public:
    int calls = 0;
    bool offGuiThread = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MetaCall) {
            ++calls;
            offGuiThread = offGuiThread || QThread::currentThread() != qApp->thread();
        }
        return false;
    }
};

class DefaultsManager : public BaseUIManager {
public:
    void onLoginModeChanged(int) override {}
};

TEST(HubQueuedDelivery, EverySignalFromAnotherThreadReachesTheManagerOnTheGuiThread)
{
    RegisterUiMetaTypes();
    WEQAUserInterfaceController* hub = WEQAUserInterfaceController::Instance();
    const QMetaObject& meta = WEQAUserInterfaceController::staticMetaObject;
    // The signals the hub connects to a manager: a disconnect of a second
    // manager reports them.
    std::vector<QMetaMethod> connected;
    {
        DefaultsManager probe;
        ASSERT_TRUE(hub->Initialize(&probe));
        for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
            const QMetaMethod signal = meta.method(i);
            if (signal.methodType() == QMetaMethod::Signal && !(signal.attributes() & QMetaMethod::Cloned) &&
                QObject::disconnect(hub, signal, &probe, QMetaMethod()))
                connected.push_back(signal);
        }
    }
    DefaultsManager manager;
    ASSERT_TRUE(hub->Initialize(&manager));
    QueuedCallCounter counter;
    manager.installEventFilter(&counter);

    for (const QMetaMethod& signal : connected) {
        const std::string name = signal.methodSignature().toStdString();
        std::vector<QVariant> values(signal.parameterCount());
        std::vector<void*> arguments{nullptr};
        for (int p = 0; p < signal.parameterCount(); ++p) {
            ASSERT_NE(signal.parameterType(p), QMetaType::UnknownType) << name << " parameter " << p;
            values[p] = QVariant(signal.parameterType(p), nullptr);
            arguments.push_back(values[p].data());
        }
        const int before = counter.calls;
        std::thread listener(
            [&] { QMetaObject::metacall(hub, QMetaObject::InvokeMetaMethod, signal.methodIndex(), arguments.data()); });
        listener.join();
        EXPECT_TRUE(QTest::qWaitFor([&] { return counter.calls > before; }, 5000)) << name << " never arrived";
        EXPECT_EQ(counter.calls, before + 1) << name;
    }
    EXPECT_GE(connected.size(), 100u);
    EXPECT_FALSE(counter.offGuiThread);
    WEQAUserInterfaceController::Destroy();
}

} // namespace
