#include "manager/h323/FeatureControllers.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

namespace H323 {

namespace {
constexpr int kFeatureCategory = Utils::LOG_CAT_SIGNAL;
constexpr uint32_t kQZFOfferedCodes = 1 | 2 | 8 | 32;
} // namespace

QZFController::QZFController(IVideoFeatureSink* sink)
    : FeatureController(MakeQZFDescriptor(kQZFOfferedCodes)), m_sink(sink)
{
}

void QZFController::getSubFeatures(GenericData& slot, uint32_t codes) const
{
    Utils::Log()->LogDebug(kFeatureCategory, "QZFController:: getSubFeatures");
    slot = MakeQZFDescriptor(codes).data;
}

bool QZFController::ProcessGenericData(const GenericData& element)
{
    const FeatureDescriptor descriptor = ReadQZFDescriptor(element);
    return descriptor.type == kFeatureQZF && ProcessQZFSubFeatures(descriptor, m_sink);
}

bool QZFController::CanHandle(const GenericData& element) const
{
    return element.id.IsOid(QZFIdentifier());
}

FeatureDescriptor QZFController::CreateDescriptor(const GenericData& element) const
{
    return ReadQZFDescriptor(element);
}

bool QZFController::HandleNeededNotSupported(const FeatureDescriptor& descriptor) const
{
    if (descriptor.type != kFeatureQZF)
        return false;
    Utils::Log()->LogWarning(kFeatureCategory, "QZFController:: QZF_FEATURE_NEG Needed but not supported - prompt "
                                               "user and Video not allowed - IGNORING");
    return true;
}

bool QZFController::HandleDesiredNotSupported(const FeatureDescriptor& descriptor) const
{
    if (descriptor.type != kFeatureQZF) {
        Utils::Log()->LogDebug(kFeatureCategory,
                               "QZFController:: HandleDesiredNotSupported - fd type not recognised - Ignore");
        return false;
    }
    Utils::Log()->LogWarning(kFeatureCategory, "QZFController:: QZF_FEATURE_NEG Desired but not supported - Will "
                                               "not be able to use Video - IGNORING");
    return true;
}

EFCController::EFCController() : FeatureController(MakeEFCDescriptor(0)) {}

void EFCController::getSubFeatures(GenericData& slot, uint32_t codes) const
{
    Utils::Log()->LogDebug(kFeatureCategory, "EFCController::getSubFeatures");
    slot = MakeEFCDescriptor(codes).data;
}

bool EFCController::ProcessGenericData(const GenericData& element)
{
    if (ReadEFCDescriptor(element).type != kFeatureEFC)
        return false;
    for (const EnumeratedParameter& parameter : element.parameters)
        if (parameter.id.IsStandard(1)) {
            Utils::Log()->LogInfo(kFeatureCategory, "EFCSubFeature: EFC_PROPOSAL");
            m_proposal = true;
        }
    return true;
}

bool EFCController::TakeProposal()
{
    const bool proposal = m_proposal;
    m_proposal = false;
    return proposal;
}

bool EFCController::CanHandle(const GenericData& element) const
{
    return element.id.IsStandard(kEFCStandardId);
}

FeatureDescriptor EFCController::CreateDescriptor(const GenericData& element) const
{
    return ReadEFCDescriptor(element);
}

bool EFCController::HandleNeededNotSupported(const FeatureDescriptor& descriptor) const
{
    if (descriptor.type != kFeatureEFC)
        return false;
    Utils::Log()->LogWarning(kFeatureCategory,
                             "EFC_FEATURE_NEG Needed but not supported - prompt user and Video not allowed - IGNORING");
    return true;
}

bool EFCController::HandleDesiredNotSupported(const FeatureDescriptor& descriptor) const
{
    if (descriptor.type != kFeatureEFC) {
        Utils::Log()->LogError(kFeatureCategory, "ERROR: EFCFeatureDescriptor type not recognised");
        return false;
    }
    Utils::Log()->LogWarning(kFeatureCategory,
                             "EFC_FEATURE_NEG Desired but not supported - Will not be able to use Video - IGNORING");
    return true;
}

} // namespace H323
