#pragma once
// CStationCallsAdaptor: the station model (CStationInfo) as the call table
// and the controller's events see it (IStationCalls); every query goes to
// the model's operation of the same name.
#include "manager/h323/calls/StationCalls.h"

namespace H323Control {

class CStationInfo;

class CStationCallsAdaptor : public IStationCalls {
public:
    explicit CStationCallsAdaptor(CStationInfo& station) : m_station(station) {}

    int SaveCallForBtn(int index, int call) override;
    int GetButtonCall(int index) const override;
    Utils::CStringW GetButtonAuxInfo(int index) const override;
    bool IsCallAppearance(int index) const override;
    bool IsBridgedAppearance(int index) const override;
    Utils::CStringW GetCallName(int index) const override;
    Utils::CStringW GetCallNumber(int index) const override;
    void SetCallName(int index, const Utils::CStringW& name) override;
    void SetCallNumber(int index, const Utils::CStringW& number) override;
    void SetNameNumberAvail(int index, bool changed) override;
    bool IsCallInfoChanged(int index) const override;
    void SetCallInfoFromEscT(int index, bool fromEscT) override;
    void SetRelatedTaskID(int index, int taskId) override;
    int GetMessageWaitingLamp() const override;
    Utils::CStringW GetPhoneDisplay() const override;
    Utils::CStringW GetSwitchRelease() const override;
    Utils::CStringW GetPhoneName() override;

private:
    CStationInfo& m_station;
};

} // namespace H323Control
