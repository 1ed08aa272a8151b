#pragma once
// A station model of the tests' own: buttons with a class, aux info and the
// per-button call information, as the station model keeps them.
#include "manager/h323/calls/StationCalls.h"

#include <map>

namespace callstest {

enum : int { kCallAppearance = 0, kBridgedAppearance = 1, kFeatureButton = 2 };

class CFakeStation : public H323Control::IStationCalls {
public:
    struct SButton {
        int buttonClass = -1;
        Utils::CStringW auxInfo;
        int call = -1;
        Utils::CStringW name;
        Utils::CStringW number;
        bool changed = false;
        bool fromEscT = false;
        int relatedTask = -1;
    };

    SButton& Button(int index) { return m_buttons[index]; }
    void SetButton(int index, int buttonClass, const Utils::CStringW& auxInfo = {})
    {
        m_buttons[index].buttonClass = buttonClass;
        m_buttons[index].auxInfo = auxInfo;
    }

    int SaveCallForBtn(int index, int call) override
    {
        if (index < 0 || index >= 150)
            return -1;
        m_buttons[index].call = call;
        if (call == -1)
            m_buttons[index].relatedTask = -1;
        return 0;
    }
    int GetButtonCall(int index) const override { return Find(index).call; }
    Utils::CStringW GetButtonAuxInfo(int index) const override { return Find(index).auxInfo; }
    bool IsCallAppearance(int index) const override
    {
        const int buttonClass = Find(index).buttonClass;
        return buttonClass == kCallAppearance || buttonClass == kBridgedAppearance;
    }
    bool IsBridgedAppearance(int index) const override { return Find(index).buttonClass == kBridgedAppearance; }
    Utils::CStringW GetCallName(int index) const override { return Find(index).name; }
    Utils::CStringW GetCallNumber(int index) const override { return Find(index).number; }
    void SetCallName(int index, const Utils::CStringW& name) override
    {
        if (index < 0 || index >= 150)
            return;
        m_buttons[index].changed = m_buttons[index].changed || m_buttons[index].name != name;
        m_buttons[index].name = name;
    }
    void SetCallNumber(int index, const Utils::CStringW& number) override
    {
        if (index < 0 || index >= 150 || m_buttons[index].number == number)
            return;
        m_buttons[index].changed = true;
        m_buttons[index].number = number;
    }
    void SetNameNumberAvail(int index, bool changed) override
    {
        if (index >= 0 && index < 150)
            m_buttons[index].changed = changed;
    }
    bool IsCallInfoChanged(int index) const override { return Find(index).changed; }
    void SetCallInfoFromEscT(int index, bool fromEscT) override
    {
        if (index >= 0 && index < 150)
            m_buttons[index].fromEscT = fromEscT;
    }
    void SetRelatedTaskID(int index, int taskId) override
    {
        if (index >= 0 && index < 150)
            m_buttons[index].relatedTask = taskId;
    }
    int GetMessageWaitingLamp() const override { return messageWaitingLamp; }
    Utils::CStringW GetPhoneDisplay() const override { return phoneDisplay; }
    Utils::CStringW GetSwitchRelease() const override { return L"R016x"; }
    Utils::CStringW GetPhoneName() override { return L"Set type 24"; }

    int messageWaitingLamp = 0;
    Utils::CStringW phoneDisplay;

private:
    const SButton& Find(int index) const
    {
        static const SButton kNone;
        const auto found = m_buttons.find(index);
        return found == m_buttons.end() ? kNone : found->second;
    }
    std::map<int, SButton> m_buttons;
};

} // namespace callstest
