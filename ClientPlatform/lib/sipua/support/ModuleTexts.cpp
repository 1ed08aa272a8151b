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
#define QELTO_LINE_MANAGER_RESULT(number, name, text) text,
#include "sipua/support/LineManagerResults.def"
#undef QELTO_LINE_MANAGER_RESULT
};

// The reason numbers run from 0 without gaps, so a reason is its text's index.
constexpr bool LineManagerReasonsInOrder()
{
    uint32_t expected = 0;
    for (uint32_t number : {
#define QELTO_LINE_MANAGER_RESULT(number, name, text) name,
#include "sipua/support/LineManagerResults.def"
#undef QELTO_LINE_MANAGER_RESULT
         }) {
        if (number != expected++)
            return false;
    }
    return true;
}
static_assert(LineManagerReasonsInOrder(), "LineManagerResults.def numbers its reasons from 0 without gaps");

} // namespace

const SModuleTextTable kGenericManagerTexts = {"Generic Manager", kGenericManagerModule, 0, kGenericManager,
                                               std::size(kGenericManager)};
const SModuleTextTable kEventManagerTexts = {"Event Manager", kEventManagerModule, 0, kEventManager,
                                             std::size(kEventManager)};
const SModuleTextTable kDataManagerTexts = {"Data Manager", kDataManagerModule, 0, kDataManager,
                                            std::size(kDataManager)};
const SModuleTextTable kLineManagerTexts = {"Line Manager", kLineManagerModule, 0, kLineManager,
                                            std::size(kLineManager)};

static_assert(std::size(kGenericManager) == kGenericAbnormalRelease + 1 &&
                  std::size(kEventManager) == kEventInvalidType + 1 &&
                  std::size(kDataManager) == kDataInsufficientSpace + 1 &&
                  std::size(kLineManager) == kServerLinkError + 1,
              "one text per reason number");

} // namespace ZHSIP
