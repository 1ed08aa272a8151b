#include "core/data/PresenceRecords.h"

#include "core/data/RequiredCheck.h"

bool CPresenceData::ValidateRequiredElements(XML::CMarkup& markup, Utils::CSerializationError& error)
{
    return CFieldSerializable::ValidateRequiredElements(markup, error) &&
           Data::CRequiredCheck(markup, error)
               .Names({L"channelData"})
               .InEach(L"channelData", channelData)
               .Each(L"personData", personData)
               .Run();
}

bool CPersonPresence::ValidateRequiredElements(XML::CMarkup& markup, Utils::CSerializationError& error)
{
    return CFieldSerializable::ValidateRequiredElements(markup, error) &&
           Data::CRequiredCheck(markup, error).Names({L"isCalculated"}).Run();
}

bool CUserPresentity::ValidateRequiredElements(XML::CMarkup& markup, Utils::CSerializationError& error)
{
    return CFieldSerializable::ValidateRequiredElements(markup, error) &&
           Data::CRequiredCheck(markup, error)
               .Names({L"person"})
               .Each(L"person", person)
               .InEach(L"devices", devices)
               .Run();
}

QELTO_PRESENCE_RECORDS(QELTO_RECORD_CODE)
