#include "core/data/DirectoryRecords.h"

#include "core/data/RequiredCheck.h"

bool CSearchDirectory::ValidateRequiredElements(XML::CMarkup& markup, Utils::CSerializationError& error)
{
    return CFieldSerializable::ValidateRequiredElements(markup, error) &&
           Data::CRequiredCheck(markup, error).Names({L"id"}).Run();
}

QELTO_DIRECTORY_RECORDS(QELTO_RECORD_CODE)
