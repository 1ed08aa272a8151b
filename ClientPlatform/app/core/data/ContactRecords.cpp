#include "core/data/ContactRecords.h"

#include "core/data/RequiredCheck.h"

bool CContact::ValidateRequiredElements(XML::CMarkup& markup, Utils::CSerializationError& error)
{
    return CFieldSerializable::ValidateRequiredElements(markup, error) &&
           Data::CRequiredCheck(markup, error)
               .Names({L"id", L"isBuddy"})
               .InEachIn(L"numberList", L"number", numberList)
               .InEachIn(L"properties", L"property", properties)
               .Each(L"details", details)
               .Run();
}

bool CContactCache::ValidateRequiredElements(XML::CMarkup& markup, Utils::CSerializationError& error)
{
    return CFieldSerializable::ValidateRequiredElements(markup, error) &&
           Data::CRequiredCheck(markup, error).Names({L"contact"}).Each(L"contact", contact).Run();
}

QELTO_CONTACT_RECORDS(QELTO_RECORD_CODE)
CContact::CContact(CContact&&) = default;
CContact& CContact::operator=(CContact&&) = default;
