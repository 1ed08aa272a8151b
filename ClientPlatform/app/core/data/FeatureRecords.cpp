#include "core/data/FeatureRecords.h"

#include "core/data/RequiredCheck.h"

bool CFeature::ValidateRequiredElements(XML::CMarkup& markup, Utils::CSerializationError& error)
{
    return CFieldSerializable::ValidateRequiredElements(markup, error) &&
           Data::CRequiredCheck(markup, error)
               .Names({L"createsSession"})
               .InEachIn(L"attributeList", L"attribute", attributeList)
               .InEachIn(L"callInfoList", L"callinfo", callInfoList)
               .Run();
}

QELTO_FEATURE_RECORDS(QELTO_RECORD_CODE)
