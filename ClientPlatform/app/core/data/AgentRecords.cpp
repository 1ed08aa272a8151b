#include "core/data/AgentRecords.h"

#include "core/data/RequiredCheck.h"

bool CAgentKivmetrInfo::ValidateRequiredElements(XML::CMarkup& markup, Utils::CSerializationError& error)
{
    return CFieldSerializable::ValidateRequiredElements(markup, error) &&
           Data::CRequiredCheck(markup, error).Names({L"formatNumber", L"buttonNumber"}).Run();
}

bool CAgentQStatsButtonInfo::ValidateRequiredElements(XML::CMarkup& markup, Utils::CSerializationError& error)
{
    return CFieldSerializable::ValidateRequiredElements(markup, error) &&
           Data::CRequiredCheck(markup, error)
               .Names({L"objectSkill", L"buttonNumber", L"queuedCalls", L"thresholdQC", L"thresholdQT"})
               .Run();
}

bool CAgentQStatsInfo::ValidateRequiredElements(XML::CMarkup& markup, Utils::CSerializationError& error)
{
    return CFieldSerializable::ValidateRequiredElements(markup, error) &&
           Data::CRequiredCheck(markup, error).Names({L"dummy"}).InEach(L"buttonInfo", buttonInfo).Run();
}

QELTO_AGENT_RECORDS(QELTO_RECORD_CODE)
