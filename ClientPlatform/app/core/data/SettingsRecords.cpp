/*
 * Adds required-element checks to two settings records and compiles the field code of the records
 * the header lists; each check runs only once the base class's check has passed.
 */
#include "core/data/SettingsRecords.h"

#include "core/data/RequiredCheck.h"

bool CParameter::ValidateRequiredElements(XML::CMarkup& markup, Utils::CSerializationError& error)
{
    return CFieldSerializable::ValidateRequiredElements(markup, error) &&
           Data::CRequiredCheck(markup, error).Names({L"value"}).Each(L"value", value).Run();
}

bool CIMSettings::ValidateRequiredElements(XML::CMarkup& markup, Utils::CSerializationError& error)
{
    return CFieldSerializable::ValidateRequiredElements(markup, error) &&
           Data::CRequiredCheck(markup, error).Names({L"enableIMHistory"}).Run();
}

QELTO_SETTINGS_RECORDS(QELTO_RECORD_CODE)
