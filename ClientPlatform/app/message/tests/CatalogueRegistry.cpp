/*
 * Collects the message classes that area registrations append during static initialization, and
 * serves them as one list sorted by type id. The first call to Classes() copies and sorts the raw
 * list once, so a class registered later would not appear. Find searches that sorted copy, and
 * Filled turns an entry, or a name resolved through Find, into a populated message.
 */
#include "message/tests/CatalogueRegistry.h"

#include "message/MessageTypes.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace CatalogueTesting {

namespace {

// Filled by the areas' registrations before main, read by the tests after.
std::vector<SClass>& Registered()
{
    // Built on first use, so registrations in other source files can append whatever order their
    // statics are initialized in.
    static std::vector<SClass> classes;
    return classes;
}

} // namespace

CAreaRegistration::CAreaRegistration(std::initializer_list<SClass> classes)
{
    Registered().insert(Registered().end(), classes.begin(), classes.end());
}

const std::vector<SClass>& Classes()
{
    static const std::vector<SClass> sorted = [] {
        std::vector<SClass> classes = Registered();
        for (SClass& entry : classes) {
            // The id is read from a live object, which is freed again at once.
            const std::unique_ptr<Msg::CBaseMessage> message(entry.make());
            entry.typeId = message->typeId;
        }
        std::sort(classes.begin(), classes.end(),
                  [](const SClass& a, const SClass& b) { return a.typeId < b.typeId; });
        return classes;
    }();
    return sorted;
}

const SClass* Find(int typeId)
{
    const std::vector<SClass>& classes = Classes();
    // With ids 3 and 7, a search for 5 stops at 7, hence the equality check below.
    const auto at = std::lower_bound(classes.begin(), classes.end(), typeId,
                                     [](const SClass& entry, int id) { return entry.typeId < id; });
    return at != classes.end() && at->typeId == typeId ? &*at : nullptr;
}

std::unique_ptr<Msg::CBaseMessage> Filled(const SClass& entry, int listEntries)
{
    std::unique_ptr<Msg::CBaseMessage> message(entry.make());
    MessageXmlTesting::FillBase(*message);
    if (entry.fillFields != nullptr) {
        MessageXmlTesting::CFiller filler(listEntries);
        entry.fillFields(*message, filler);
    }
    return message;
}

std::unique_ptr<Msg::CBaseMessage> Filled(const wchar_t* name, int listEntries)
{
    const SClass* entry = Find(Msg::GetMessageTypeId(name));
    if (entry == nullptr) {
        ADD_FAILURE() << "no catalogue class for " << ::testing::PrintToString(std::wstring(name));
        return nullptr;
    }
    return Filled(*entry, listEntries);
}

} // namespace CatalogueTesting
