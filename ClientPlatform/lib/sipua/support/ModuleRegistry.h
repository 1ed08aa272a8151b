#pragma once
// The process-wide module registry: the text table of each module and
// sub-module of the result codes, so that a code can be turned into a
// message. Every function may be called from any thread.
#include <cstdint>

namespace ZHSIP {

struct SModuleTextTable;

// Creates the registry unless it exists.
void CreateModuleRegistry();
// Destroys every registered module and the registry.
void DestroyModuleRegistry();

// Registers the text table of a module and sub-module; neither the name nor
// the table is copied. -1 when there is no registry or the pair is
// registered already; otherwise 0.
int32_t RegisterModule(const char* name, uint8_t module, uint8_t subModule, const char* const* texts,
                       uint32_t textCount);
int32_t RegisterModule(const SModuleTextTable& table);

// The text of a result code: null when there is no registry; "N/A" when its
// module and sub-module are not registered or the table has no text for its
// reason number.
const char* GetResultText(uint32_t code);

} // namespace ZHSIP
