#pragma once
// The XPIDF presence document ("application/xpidf+xml") that the SIP adaptor
// sends in NOTIFYs to the watchers of the user's presence: one atom with
// the user's address, its priority, the basic status and the substatus of
// the user's presence state.
#include "core/base/StringW.h"
#include "core/data/XpidfTexts.h"

#include <cstdint>

struct SXpidfPresence {
    Utils::CStringW localUri;  // written into the atom's address
    Utils::CStringW farEndUri; // written into the presentity
    float priority = 0.0F;
    int32_t presenceState = -1; // the user's presence state code
};

// The document text: the XML prologue and document type, then the
// document. Each call takes the next atom id of a process-wide counter that
// wraps to 0 after 100,000.
Utils::CStringW BuildXpidfPresence(const SXpidfPresence& presence);
