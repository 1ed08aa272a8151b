#include "core/data/ConfigRecords.h"

#include "core/data/RequiredCheck.h"

bool CLogCategoryList::ValidateRequiredElements(XML::CMarkup& markup, Utils::CSerializationError& error)
{
    return CFieldSerializable::ValidateRequiredElements(markup, error) &&
           Data::CRequiredCheck(markup, error).Names({L"categoryId"}).Run();
}

QELTO_CONFIG_RECORDS(QELTO_RECORD_CODE)
