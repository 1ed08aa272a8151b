#pragma once
// The catalogue's classes for the tests that cover every one of them. Each
// area's classes are listed in a file of their own, written by the folder's
// CMakeLists.txt from the list of areas as
//
//     #include "message/<Area>Messages.h"
//     #include "message/tests/CatalogueRegistry.h"
//     QELTO_CATALOGUE_AREA(<area>, QELTO_<AREA>_MESSAGES)
//
// so that the areas compile side by side, and registers them before main.
// The only per-class code is a constructor call and the fill of the class's
// field list; the tests themselves work on Msg::CBaseMessage.
#include "manager/message/BaseMessage.h"
#include "message/tests/MessageXmlTesting.h"

#include <initializer_list>
#include <memory>
#include <vector>

namespace CatalogueTesting {

struct SClass {
    const char* area;       // the area's name in the definition table, e.g. "call_session"
    const char* className;  // e.g. "CCreateSessionRequest"
    Msg::CBaseMessage* (*make)();
    // Fills every field the class lists; nullptr for a class without a field list.
    void (*fillFields)(Msg::CBaseMessage&, MessageXmlTesting::CFiller&);
    int typeId;  // set by the registry from an object of the class
};

// Every registered class, in the order of their type ids.
const std::vector<SClass>& Classes();

// The class of a type id; nullptr when none is registered.
const SClass* Find(int typeId);

// An object of the class with every field filled, base part included (see
// MessageXmlTesting::Filled).
std::unique_ptr<Msg::CBaseMessage> Filled(const SClass& entry, int listEntries = 2);

// The filled object of the class named by its name text; nullptr, with a
// test failure, when no class has that name.
std::unique_ptr<Msg::CBaseMessage> Filled(const wchar_t* name, int listEntries = 2);

// Adds an area's classes to the registry.
class CAreaRegistration {
public:
    CAreaRegistration(std::initializer_list<SClass> classes);
};

template <class M>
Msg::CBaseMessage* Make()
{
    return new M();
}

template <class M>
void FillFields(Msg::CBaseMessage& message, MessageXmlTesting::CFiller& filler)
{
    filler.Fill(static_cast<M&>(message));
}

template <class M>
constexpr auto FieldFillerOf()
{
    void (*fill)(Msg::CBaseMessage&, MessageXmlTesting::CFiller&) = nullptr;
    if constexpr (MessageXmlTesting::SHasFields<M>::value)
        fill = &FillFields<M>;
    return fill;
}

} // namespace CatalogueTesting

#define QELTO_CATALOGUE_CLASS(C) \
    {kCatalogueArea, #C, &CatalogueTesting::Make<Msg::C>, CatalogueTesting::FieldFillerOf<Msg::C>(), 0},

#define QELTO_CATALOGUE_AREA(area, LIST)                                             \
    namespace {                                                                      \
    constexpr const char* kCatalogueArea = #area;                                    \
    const CatalogueTesting::CAreaRegistration kCatalogueAreaRegistration{LIST(QELTO_CATALOGUE_CLASS)}; \
    }
