#pragma once
// What the screen pops read from outside the control layer: settings, the
// signaling, the call-data feature buttons and their invocation, the agent
// state, service observing and the clock. ProductionScreenPopEnvironment
// reads the application's settings, the agent feature manager and the
// session services (SessionServices.h).
#include <QString>
#include <QtGlobal>

class IScreenPopEnvironment {
public:
    virtual ~IScreenPopEnvironment() = default;
    // The number setting, or the fallback when it cannot be read.
    virtual int numberSetting(int id, int fallback) = 0;
    // The text setting; empty when it cannot be read.
    virtual QString textSetting(int id) = 0;
    virtual bool isH323() = 0;
    // The index of the feature's button ("callr-info" ...) in the agent
    // feature manager's list; -1 without one.
    virtual int featureIndex(const QString& feature) = 0;
    virtual void invokeFeature(int featureIndex) = 0;
    virtual int agentState() = 0;
    virtual bool isServiceObservingActive() = 0;
    // Seconds since 1970.
    virtual qint64 now() = 0;
};

class ProductionScreenPopEnvironment : public IScreenPopEnvironment {
public:
    int numberSetting(int id, int fallback) override;
    QString textSetting(int id) override;
    bool isH323() override;
    int featureIndex(const QString& feature) override;
    void invokeFeature(int featureIndex) override;
    int agentState() override;
    bool isServiceObservingActive() override;
    qint64 now() override;
};
