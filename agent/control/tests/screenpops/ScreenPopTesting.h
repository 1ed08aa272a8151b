#pragma once
// A screen-pop environment of the test's own: settings, signaling, the
// call-data feature buttons (with the invocations recorded), agent state,
// service observing and the clock.
#include "agent/control/ScreenPopEnvironment.h"

#include <QMap>
#include <QStringList>

class FakeScreenPopEnvironment : public IScreenPopEnvironment {
public:
    int numberSetting(int id, int fallback) override { return numbers.value(id, fallback); }
    QString textSetting(int id) override { return texts.value(id); }
    bool isH323() override { return h323; }
    int featureIndex(const QString& feature) override { return buttons.value(feature, -1); }
    void invokeFeature(int featureIndex) override { invoked << featureIndex; }
    int agentState() override { return agent; }
    bool isServiceObservingActive() override { return observing; }
    qint64 now() override { return clock; }

    QMap<int, int> numbers;
    QMap<int, QString> texts;
    bool h323 = false;
    QMap<QString, int> buttons;
    QList<int> invoked;
    int agent = 0;
    bool observing = false;
    qint64 clock = 1700000000;
};
