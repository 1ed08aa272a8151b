/*
 * Checks that messaging documents contain the elements their records cannot do without, and
 * compiles the records' code. Each check runs the base class's first and stops if that fails.
 */
#include "core/data/InstantMessageRecords.h"

#include "core/data/RequiredCheck.h"

// Looks at the markup, since a false member cannot show whether its element was missing.
bool CInstantMessage::ValidateRequiredElements(XML::CMarkup& markup, Utils::CSerializationError& error)
{
    return CFieldSerializable::ValidateRequiredElements(markup, error) &&
           Data::CRequiredCheck(markup, error).Names({L"incoming", L"isOffline"}).Run();
}

bool CInstantMessageContactIdentity::ValidateRequiredElements(XML::CMarkup& markup,
                                                              Utils::CSerializationError& error)
{
    return CFieldSerializable::ValidateRequiredElements(markup, error) &&
           Data::CRequiredCheck(markup, error).Names({L"contactId"}).Run();
}

// Also carries the check into each participant, where contactId is required.
bool CInstantMessageSession::ValidateRequiredElements(XML::CMarkup& markup, Utils::CSerializationError& error)
{
    return CFieldSerializable::ValidateRequiredElements(markup, error) &&
           Data::CRequiredCheck(markup, error)
               .Names({L"isMultiUser"})
               .InEach(L"participants", participants)
               .Run();
}

QELTO_INSTANT_MESSAGE_RECORDS(QELTO_RECORD_CODE)
