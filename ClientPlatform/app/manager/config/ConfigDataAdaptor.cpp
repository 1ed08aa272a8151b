#include "manager/config/ConfigDataAdaptor.h"

void IConfigDataAdaptor::GetAdaptorInfo(CConfigAdaptorDetails& info) const
{
    std::lock_guard<std::mutex> lock(m_detailsLock);
    info = m_details;
}

void IConfigDataAdaptor::SetAdaptorKind(int32_t kind, bool enabled)
{
    std::lock_guard<std::mutex> lock(m_detailsLock);
    m_details.kind = kind;
    m_details.enabled = enabled;
}

void IConfigDataAdaptor::SetFirstInfoList(const Utils::CArray<int32_t>& numbers)
{
    std::lock_guard<std::mutex> lock(m_detailsLock);
    m_details.firstList = numbers;
}
