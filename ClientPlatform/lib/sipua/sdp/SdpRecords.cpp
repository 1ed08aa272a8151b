// Copying and freeing the SDP interface records.
#include "sipua/sdp/Sdp.h"

#include <algorithm>

namespace ZHSIP {

// Goes through operator=, which frees pParams before setting it, so the members have to start out
// null and 0 by their own initialisers.
sLMFormatParamSet::sLMFormatParamSet(const sLMFormatParamSet& other)
{
    *this = other;
}

sLMFormatParamSet& sLMFormatParamSet::operator=(const sLMFormatParamSet& other)
{
    // Assigning a set to itself must be skipped, as ResetParams would free the array about to be
    // copied.
    if (this != &other) {
        // A count without an array (a record filled by hand) copies as none.
        ResetParams(other.pParams != nullptr ? other.nParamCount : 0);
        if (pParams != nullptr)
            std::copy(other.pParams, other.pParams + nParamCount, pParams);
    }
    return *this;
}

sLMFormatParamSet::~sLMFormatParamSet()
{
    delete[] pParams;
}

// Keeps the rule that pParams is null exactly when nParamCount is 0. The old entries are lost, and
// a count of 0 or less leaves the set empty.
void sLMFormatParamSet::ResetParams(int32_t count)
{
    delete[] pParams;
    // Cleared before the allocation, so that if new throws, the destructor does not free the old
    // array again.
    pParams = nullptr;
    nParamCount = 0;
    if (count > 0) {
        pParams = new sLMFormatParam[count]();
        nParamCount = count;
    }
}

sLMCryptoAttribute::sLMCryptoAttribute(const sLMCryptoAttribute& other)
{
    *this = other;
}

sLMCryptoAttribute& sLMCryptoAttribute::operator=(const sLMCryptoAttribute& other)
{
    // Without this test a self-assignment would delete pFecKey and then copy from it.
    if (this == &other)
        return *this;
    nTag = other.nTag;
    std::copy(std::begin(other.szSuite), std::end(other.szSuite), szSuite);
    nKdr = other.nKdr;
    nSessionFlags = other.nSessionFlags;
    nFecOrder = other.nFecOrder;
    nWsh = other.nWsh;
    delete pFecKey;
    // Each record gets its own copy of the FEC key, because each destructor deletes the one it
    // holds.
    pFecKey = other.pFecKey != nullptr ? new sLMKeyParam(*other.pFecKey) : nullptr;
    keyParams = other.keyParams;
    nCapabilityId = other.nCapabilityId;
    return *this;
}

sLMCryptoAttribute::~sLMCryptoAttribute()
{
    delete pFecKey;
}

} // namespace ZHSIP
