#include "core/data/ScreenRecords.h"

#include "core/data/RequiredCheck.h"

bool CMenuItem::ValidateRequiredElements(XML::CMarkup& markup, Utils::CSerializationError& error)
{
    return CFieldSerializable::ValidateRequiredElements(markup, error) &&
           Data::CRequiredCheck(markup, error).Names({L"icon", L"action"}).Run();
}

bool CListItem::ValidateRequiredElements(XML::CMarkup& markup, Utils::CSerializationError& error)
{
    return CFieldSerializable::ValidateRequiredElements(markup, error) &&
           Data::CRequiredCheck(markup, error)
               .Names({L"icon", L"alignment", L"action", L"type", L"mode", L"maxLen", L"isPassword"})
               .Run();
}

bool CScreenMenu::ValidateRequiredElements(XML::CMarkup& markup, Utils::CSerializationError& error)
{
    return CFieldSerializable::ValidateRequiredElements(markup, error) &&
           Data::CRequiredCheck(markup, error).InEach(L"menuItem", menuItems).Run();
}

bool CScreenList::ValidateRequiredElements(XML::CMarkup& markup, Utils::CSerializationError& error)
{
    return CFieldSerializable::ValidateRequiredElements(markup, error) &&
           Data::CRequiredCheck(markup, error).InEach(L"listItem", listItems).Run();
}

bool CApplicationScreen::ValidateRequiredElements(XML::CMarkup& markup, Utils::CSerializationError& error)
{
    return CFieldSerializable::ValidateRequiredElements(markup, error) &&
           Data::CRequiredCheck(markup, error)
               .Names({L"topLineTimeout", L"menuDisplay", L"listDisplay"})
               .Each(L"menuDisplay", menuDisplay)
               .Each(L"listDisplay", listDisplay)
               .Run();
}

QELTO_SCREEN_RECORDS(QELTO_RECORD_CODE)
