#include "sipua/support/ModuleRegistry.h"

#include "sipua/support/Module.h"
#include "sipua/support/ModuleTexts.h"
#include "sipua/support/MutexList.h"

#include <mutex>

namespace ZHSIP {

namespace {

// Guards the registry's creation and destruction against the calls that use
// it, and keeps the check for a registered pair and the append as one step.
std::mutex registryLock;
CMutexList* registry = nullptr;

} // namespace

void CreateModuleRegistry()
{
    std::lock_guard<std::mutex> guard(registryLock);
    if (registry == nullptr)
        registry = new CMutexList;
}

void DestroyModuleRegistry()
{
    std::lock_guard<std::mutex> guard(registryLock);
    if (registry == nullptr)
        return;
    while (registry->GetCount() > 0)
        delete static_cast<CListElement*>(registry->RemoveAt(0));
    delete registry;
    registry = nullptr;
}

int32_t RegisterModule(const char* name, uint8_t module, uint8_t subModule, const char* const* texts,
                       uint32_t textCount)
{
    std::lock_guard<std::mutex> guard(registryLock);
    if (registry == nullptr || registry->Find(CModule::MakeKey(module, subModule), 0) != nullptr)
        return -1;
    registry->Insert(static_cast<CListElement*>(new CModule(name, module, subModule, texts, textCount)), -1);
    return 0;
}

int32_t RegisterModule(const SModuleTextTable& table)
{
    return RegisterModule(table.name, table.module, table.subModule, table.texts, table.textCount);
}

const char* GetResultText(uint32_t code)
{
    std::lock_guard<std::mutex> guard(registryLock);
    if (registry == nullptr)
        return nullptr;
    const intptr_t key = CModule::MakeKey((code >> 24) & 0x3F, (code >> 16) & 0xFF);
    const auto* module = static_cast<const CModule*>(registry->Find(key, 0));
    const char* text = module != nullptr ? module->GetText(code & 0xFFFF) : nullptr;
    return text != nullptr ? text : "N/A";
}

} // namespace ZHSIP
