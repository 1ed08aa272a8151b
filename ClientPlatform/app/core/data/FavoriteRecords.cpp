#include "core/data/FavoriteRecords.h"

#include "core/data/RequiredCheck.h"

bool CFavoriteSystemNumber::ValidateRequiredElements(XML::CMarkup& markup, Utils::CSerializationError& error)
{
    return CFieldSerializable::ValidateRequiredElements(markup, error) &&
           Data::CRequiredCheck(markup, error).Each(L"oneTouchButton", oneTouchButton).Run();
}

bool CFavorite::ValidateRequiredElements(XML::CMarkup& markup, Utils::CSerializationError& error)
{
    return CFieldSerializable::ValidateRequiredElements(markup, error) &&
           Data::CRequiredCheck(markup, error)
               .Each(L"contact", contact)
               .Each(L"feature", feature)
               .Each(L"systemNumber", systemNumber)
               .Run();
}

QELTO_FAVORITE_RECORDS(QELTO_RECORD_CODE)
