#include "sipua/support/ModuleTexts.h"

#include <iterator>

namespace ZHSIP {

namespace {

const char* const kGenericManager[] = {
    "Generic Manager Error.",
    "Generic Manager Error: Not Initialized.",
    "Generic Manager Error: Abnormal Release.",
};

const char* const kEventManager[] = {
    "Event Manager Error.",
    "Event Manager Error: Cannot create bin for event type",
    "Event Manager Error: Cannot create event queue",
    "Event Manager Error: Invalid event queue ID",
    "Event Manager Error: Event queue failure",
    "Event Manager Error: Invalid event name",
    "Event Manager Error: Invalid event type",
};

const char* const kDataManager[] = {
    "Data Manager Error.",
    "Data Manager Error: Invalid data",
    "Data Manager Error: Invalid lifetime specification",
    "Data Manager Error: Invalid data tuple name",
    "Data Manager Error: Duplicate tuple name",
    "Data Manager Error: Tuple not found",
    "Data Manager Error: Insufficient space for data",
};

const char* const kLineManager[] = {
    "Line Manager Error.",
    "Line Manager Error: Cannot allocate line set.",
    "Line Manager Error: Registration failed.",
    "Line Manager Error: No signaling connection.",
    "Line Manager Error: Invalid line set parameters.",
    "Line Manager Error: Line set internal error.",
    "Line Manager Error: No line available for new call.",
    "Line Manager Error: Line not available for new call.",
    "Line Manager Error: Cannot create request.",
    "Line Manager Error: Duplicate line set name.",
    "Line Manager Error: Line set is active.",
    "Line Manager Error: Invalid line number.",
    "Line Manager Error: Line state/operation mismatch.",
    "Line Manager Error: Invalid parameters for call.",
    "Line Manager Error: Invalid input from comm server.",
    "Line Manager Error: Cannot connect to remote end.",
    "Line Manager Error: Registration pending.",
    "Line Manager Error: Invalid body.",
    "Line Manager Error: Invalid body type.",
    "Line Manager Error: Invalid registration user name.",
    "Line Manager Error: Invalid registrar URL.",
    "Line Manager Error: User already registered.",
    "Line Manager Error: Cannot send sip message.",
    "Line Manager Error: IP Address error.",
    "Line Manager Error: Insufficient memory allocated.",
    "Line Manager Error: Invalid media parameters.",
    "Line Manager Error: Invalid attachment ID.",
    "Line Manager Error: Invalid conference id.",
    "Line Manager Error: Missing message data.",
    "Line Manager Error: Cannot create response",
    "Line Manager Error: Timer exists",
    "Line Manager Error: Server link error",
};

} // namespace

const SModuleTextTable kGenericManagerTexts = {"Generic Manager", kGenericManagerModule, 0, kGenericManager,
                                               std::size(kGenericManager)};
const SModuleTextTable kEventManagerTexts = {"Event Manager", kEventManagerModule, 0, kEventManager,
                                             std::size(kEventManager)};
const SModuleTextTable kDataManagerTexts = {"Data Manager", kDataManagerModule, 0, kDataManager,
                                            std::size(kDataManager)};
const SModuleTextTable kLineManagerTexts = {"Line Manager", kLineManagerModule, 0, kLineManager,
                                            std::size(kLineManager)};

static_assert(std::size(kGenericManager) == 3 && std::size(kEventManager) == 7 && std::size(kDataManager) == 7 &&
                  std::size(kLineManager) == 32,
              "one text per reason number");

} // namespace ZHSIP
