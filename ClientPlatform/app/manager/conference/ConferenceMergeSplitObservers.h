#pragma once
// What the merge and split helpers report to their owner, on the owner's
// listener thread. Failed participant ids are those whose move failed
// (split: also requested ids the conference did not hold).
#include "core/base/Array.h"
#include "core/base/StringW.h"

#include <cstdint>

namespace Control {

class IConferenceMergeObserver {
public:
    // `result` is the status of the answer that ended the origin conference.
    virtual void OnMergeCompleted(int32_t result, int32_t originId, int32_t targetId,
                                  const Utils::CArray<Utils::CStringW>& failedParticipants) = 0;

protected:
    ~IConferenceMergeObserver() = default;
};

class IConferenceSplitObserver {
public:
    virtual void OnSplitConferenceCreated(int32_t originId, int32_t newId) = 0;
    virtual void OnSplitCompleted(bool failed, int32_t originId, int32_t newId,
                                  const Utils::CArray<Utils::CStringW>& failedParticipants) = 0;

protected:
    ~IConferenceSplitObserver() = default;
};

} // namespace Control
