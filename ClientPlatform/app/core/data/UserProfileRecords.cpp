/*
 * Requires the builtin and active elements of a user mode, extends the check to its devices and to
 * a profile's QoS parameters, and compiles the field code of the records the header lists.
 */
#include "core/data/UserProfileRecords.h"

#include "core/data/RequiredCheck.h"

bool CUserMode::ValidateRequiredElements(XML::CMarkup& markup, Utils::CSerializationError& error)
{
    return CFieldSerializable::ValidateRequiredElements(markup, error) &&
           Data::CRequiredCheck(markup, error)
               .Names({L"builtin", L"active"})
               .InEach(L"devices", devices)
               .Run();
}

bool CUserProfile::ValidateRequiredElements(XML::CMarkup& markup, Utils::CSerializationError& error)
{
    return CFieldSerializable::ValidateRequiredElements(markup, error) &&
           Data::CRequiredCheck(markup, error).Each(L"qosParameters", qosParameters).Run();
}

QELTO_USER_PROFILE_RECORDS(QELTO_RECORD_CODE)
