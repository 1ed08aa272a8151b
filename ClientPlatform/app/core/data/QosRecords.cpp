#include "core/data/QosRecords.h"

#include "core/data/RequiredCheck.h"

bool CQosData::ValidateRequiredElements(XML::CMarkup& markup, Utils::CSerializationError& error)
{
    return CFieldSerializable::ValidateRequiredElements(markup, error) &&
           Data::CRequiredCheck(markup, error)
               .Names({L"tag8021p", L"dscp", L"portLow", L"portHigh", L"rtcpEnabled", L"rtcpMonitorPort",
                       L"rtcpPeriod", L"rsvpEnabled", L"rsvpRefreshInterval", L"rsvpFailedRetryReservation"})
               .Run();
}

bool CQOSParameters::ValidateRequiredElements(XML::CMarkup& markup, Utils::CSerializationError& error)
{
    return CFieldSerializable::ValidateRequiredElements(markup, error) &&
           Data::CRequiredCheck(markup, error)
               .Names({L"layer2Audio", L"layer2Signaling", L"layer3Audio", L"layer3Signaling"})
               .Run();
}

QELTO_QOS_RECORDS(QELTO_RECORD_CODE)
