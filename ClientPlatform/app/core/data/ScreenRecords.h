#pragma once
// Records of application screens shown on the station's display: a screen
// with its top line, titles, menu and list, and their items.
#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "core/data/FieldSerializable.h"

#include <cstdint>

// An item of a screen menu.
class CMenuItem : public Data::CFieldSerializable<CMenuItem> {
public:
    CMenuItem() : CFieldSerializable(L"MenuItem") {}
    QELTO_RECORD_COPY_MEMBERS(CMenuItem)

    Utils::CStringW key;
    Utils::CStringW label;
    int32_t icon = -1;
    int32_t action = -1;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"key", key);
        f.Field(L"label", label);
        f.Field(L"icon", icon);
        f.Field(L"action", action);
    }

    bool ValidateRequiredElements(XML::CMarkup& markup, Utils::CSerializationError& error) override;
};

// An item of a screen list, possibly an input field.
class CListItem : public Data::CFieldSerializable<CListItem> {
public:
    CListItem() : CFieldSerializable(L"ListItem") {}
    QELTO_RECORD_COPY_MEMBERS(CListItem)

    Utils::CStringW key;
    Utils::CStringW label;
    int32_t icon = -1;
    int32_t alignment = -1;
    int32_t action = -1;
    int32_t type = -1;
    Utils::CStringW input;
    int32_t mode = -1;
    int32_t maxLen = -1;
    bool isPassword = false;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"key", key);
        f.Field(L"label", label);
        f.Field(L"icon", icon);
        f.Field(L"alignment", alignment);
        f.Field(L"action", action);
        f.Field(L"type", type);
        f.Field(L"input", input);
        f.Field(L"mode", mode);
        f.Field(L"maxLen", maxLen);
        f.Field(L"isPassword", isPassword);
    }

    bool ValidateRequiredElements(XML::CMarkup& markup, Utils::CSerializationError& error) override;
};

// The menu of a screen: a key and its items, one "menuItem" element each.
class CScreenMenu : public Data::CFieldSerializable<CScreenMenu> {
public:
    CScreenMenu() : CFieldSerializable(L"ScreenMenu") {}
    QELTO_RECORD_COPY_MEMBERS(CScreenMenu)

    Utils::CStringW key;
    Utils::CArray<CMenuItem> menuItems;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"key", key);
        f.Repeated(L"menuItem", menuItems);
    }

    bool ValidateRequiredElements(XML::CMarkup& markup, Utils::CSerializationError& error) override;
};

// The list of a screen: a key and its items, one "listItem" element each.
class CScreenList : public Data::CFieldSerializable<CScreenList> {
public:
    CScreenList() : CFieldSerializable(L"ScreenList") {}
    QELTO_RECORD_COPY_MEMBERS(CScreenList)

    Utils::CStringW key;
    Utils::CArray<CListItem> listItems;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"key", key);
        f.Repeated(L"listItem", listItems);
    }

    bool ValidateRequiredElements(XML::CMarkup& markup, Utils::CSerializationError& error) override;
};

// An application screen.
class CApplicationScreen : public Data::CFieldSerializable<CApplicationScreen> {
public:
    CApplicationScreen() : CFieldSerializable(L"ApplicationScreen") {}
    QELTO_RECORD_COPY_MEMBERS(CApplicationScreen)

    Utils::CStringW topLine;
    int32_t topLineTimeout = -1;
    Utils::CStringW title;
    Utils::CStringW subtitle;
    Utils::CStringW infoTitle;
    Utils::CStringW prompt;
    CScreenMenu menuDisplay;
    CScreenList listDisplay;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"topLine", topLine);
        f.Field(L"topLineTimeout", topLineTimeout);
        f.Field(L"title", title);
        f.Field(L"subtitle", subtitle);
        f.Field(L"infoTitle", infoTitle);
        f.Field(L"prompt", prompt);
        f.Field(L"menuDisplay", menuDisplay);
        f.Field(L"listDisplay", listDisplay);
    }

    bool ValidateRequiredElements(XML::CMarkup& markup, Utils::CSerializationError& error) override;
};

// The records above; their field code, copies and destructors are compiled once, in ScreenRecords.cpp.
#define QELTO_SCREEN_RECORDS(X) \
    X(CMenuItem) \
    X(CListItem) \
    X(CScreenMenu) \
    X(CScreenList) \
    X(CApplicationScreen)
QELTO_SCREEN_RECORDS(QELTO_EXTERN_RECORD_CODE)
