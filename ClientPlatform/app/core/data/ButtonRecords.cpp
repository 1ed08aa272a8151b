#include "core/data/ButtonRecords.h"

#include "core/data/RequiredCheck.h"

bool COneTouchButton::ValidateRequiredElements(XML::CMarkup& markup, Utils::CSerializationError& error)
{
    return CFieldSerializable::ValidateRequiredElements(markup, error) &&
           Data::CRequiredCheck(markup, error).Names({L"buttonId", L"buttonLocation", L"readOnly"}).Run();
}

bool CPersonalButtonId::ValidateRequiredElements(XML::CMarkup& markup, Utils::CSerializationError& error)
{
    return CFieldSerializable::ValidateRequiredElements(markup, error) &&
           Data::CRequiredCheck(markup, error).Names({L"buttonLocation"}).Run();
}

QELTO_BUTTON_RECORDS(QELTO_RECORD_CODE)
