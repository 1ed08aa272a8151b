#pragma once
// Control::IBaseFeatureObserver: how a feature reports the outcome of its
// invocation to the feature manager that owns it, and asks it to turn a
// call server's failure into a feature error code.
#include "core/base/StringW.h"

#include <cstdint>

namespace Control {

class CBaseFeature;

class IBaseFeatureObserver {
public:
    virtual ~IBaseFeatureObserver() = default;

    virtual void FeatureInvocationFailed(const Utils::CStringW& name, const Utils::CStringW& state,
                                         const Utils::CStringW& address, int32_t error, int32_t location) = 0;
    virtual void FeatureInvocationSuccessful(const Utils::CStringW& name, const Utils::CStringW& state,
                                             const Utils::CStringW& address, int32_t location) = 0;
    virtual void FeatureInvocationInProgress(const Utils::CStringW& name, const Utils::CStringW& state,
                                             const Utils::CStringW& address) = 0;
    // The feature error code of a call server's reason text.
    virtual int32_t GetFeatureErrorFromReason(const Utils::CStringW& reason) = 0;
    // The result code of a SIP failure code of the feature's invocation.
    virtual int32_t GetFeatureErrorFromSIPCode(const CBaseFeature& feature, int32_t statusCode) = 0;
};

} // namespace Control
