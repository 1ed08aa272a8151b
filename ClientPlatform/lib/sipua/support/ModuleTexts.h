#pragma once
// The result texts of the user agent's managers, one table per module
// (sub-module 0), indexed by reason number. Each manager registers its table
// with RegisterModule when it starts.
#include <cstdint>

namespace ZHSIP {

// Module numbers of the result codes.
constexpr uint8_t kGenericManagerModule = 2;
constexpr uint8_t kEventManagerModule = 6;
constexpr uint8_t kDataManagerModule = 7;
constexpr uint8_t kLineManagerModule = 8;

// Reason numbers of the generic manager's result codes.
enum eGenericManagerResult : uint32_t {
    kGenericManagerError = 0,
    kGenericNotInitialized = 1,
    kGenericAbnormalRelease = 2,
};

// Reason numbers of the event manager's result codes.
enum eEventManagerResult : uint32_t {
    kEventManagerError = 0,
    kEventCannotCreateBin = 1,
    kEventCannotCreateQueue = 2,
    kEventInvalidQueueId = 3,
    kEventQueueFailure = 4,
    kEventInvalidName = 5,
    kEventInvalidType = 6,
};

// Reason numbers of the data manager's result codes.
enum eDataManagerResult : uint32_t {
    kDataManagerError = 0,
    kDataInvalidData = 1,
    kDataInvalidLifetime = 2,
    kDataInvalidTupleName = 3,
    kDataDuplicateTupleName = 4,
    kDataTupleNotFound = 5,
    kDataInsufficientSpace = 6,
};

// Reason numbers of the line manager's result codes (LineManagerResults.def).
enum eLineManagerResult : uint32_t {
#define QELTO_LINE_MANAGER_RESULT(number, name, text) name = (number),
#include "sipua/support/LineManagerResults.def"
#undef QELTO_LINE_MANAGER_RESULT
};

struct SModuleTextTable {
    const char* name;
    uint8_t module;
    uint8_t subModule;
    const char* const* texts;
    uint32_t textCount;
};

extern const SModuleTextTable kGenericManagerTexts;
extern const SModuleTextTable kEventManagerTexts;
extern const SModuleTextTable kDataManagerTexts;
extern const SModuleTextTable kLineManagerTexts;

} // namespace ZHSIP
