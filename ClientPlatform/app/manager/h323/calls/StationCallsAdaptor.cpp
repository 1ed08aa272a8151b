#include "manager/h323/calls/StationCallsAdaptor.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/h323/calls/StationDownlink.h"
#include "manager/h323/station/StationInfo.h"

namespace H323Control {

int CStationCallsAdaptor::SaveCallForBtn(int index, int call)
{
    return m_station.SaveCallForBtn(index, call);
}

int CStationCallsAdaptor::GetButtonCall(int index) const
{
    return m_station.GetButtonCall(index);
}

Utils::CStringW CStationCallsAdaptor::GetButtonAuxInfo(int index) const
{
    return m_station.GetButtonAuxInfo(index);
}

bool CStationCallsAdaptor::IsCallAppearance(int index) const
{
    return m_station.IsCallAppearance(index);
}

bool CStationCallsAdaptor::IsBridgedAppearance(int index) const
{
    return m_station.IsBridgedAppearance(index);
}

Utils::CStringW CStationCallsAdaptor::GetCallName(int index) const
{
    return m_station.GetCallName(index);
}

Utils::CStringW CStationCallsAdaptor::GetCallNumber(int index) const
{
    return m_station.GetCallNumber(index);
}

void CStationCallsAdaptor::SetCallName(int index, const Utils::CStringW& name)
{
    m_station.SetCallName(index, name);
}

void CStationCallsAdaptor::SetCallNumber(int index, const Utils::CStringW& number)
{
    m_station.SetCallNumber(index, number);
}

void CStationCallsAdaptor::SetNameNumberAvail(int index, bool changed)
{
    m_station.SetNameNumberAvail(index, changed);
}

bool CStationCallsAdaptor::IsCallInfoChanged(int index) const
{
    return m_station.IsCallInfoChanged(index);
}

void CStationCallsAdaptor::SetCallInfoFromEscT(int index, bool fromEscT)
{
    m_station.SetCallInfoFromEscT(index, fromEscT);
}

void CStationCallsAdaptor::SetRelatedTaskID(int index, int taskId)
{
    m_station.SetRelatedTaskID(index, taskId);
}

int CStationCallsAdaptor::GetMessageWaitingLamp() const
{
    return m_station.GetMessageWaitingLamp();
}

Utils::CStringW CStationCallsAdaptor::GetPhoneDisplay() const
{
    return m_station.GetPhoneDisplay();
}

Utils::CStringW CStationCallsAdaptor::GetSwitchRelease() const
{
    return m_station.GetSwitchRelease();
}

Utils::CStringW CStationCallsAdaptor::GetPhoneName()
{
    if (m_station.GetPhoneName().IsEmpty()) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"GetPhoneName: no phone name, default phone type %d used",
                              CStationDownlink::kDefaultPhoneType);
        m_station.SetDefaultPhoneType();
    }
    return m_station.GetPhoneName();
}

} // namespace H323Control
