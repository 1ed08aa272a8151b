#include "manager/h323/FeatureNegotiator.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

#include <algorithm>

namespace H323 {

namespace {
constexpr int kNegotiationCategory = Utils::LOG_CAT_SIGNAL;
constexpr uint32_t kAllFeatures = 255;
} // namespace

void FeatureSet::Clear()
{
    needed.clear();
    desired.clear();
    supported.clear();
}

size_t FeatureSet::Encode(const std::vector<FeatureDescriptor>& list, std::vector<GenericData>& out)
{
    out.clear();
    for (const FeatureDescriptor& descriptor : list)
        out.push_back(descriptor.data);
    return out.size();
}

void FeatureSet::EncodeFeatureSet(FeatureSetElement& element, bool replacement) const
{
    element.replacementFeatureSet = replacement;
    element.presence = 0;
    if (Encode(needed, element.neededFeatures) > 0)
        element.presence |= FeatureSetElement::kNeededPresent;
    if (Encode(desired, element.desiredFeatures) > 0)
        element.presence |= FeatureSetElement::kDesiredPresent;
    if (Encode(supported, element.supportedFeatures) > 0)
        element.presence |= FeatureSetElement::kSupportedPresent;
}

FeatureNegotiatorController::FeatureNegotiatorController(uint32_t controllerMask, IVideoFeatureSink* videoSink)
    : m_videoSink(videoSink)
{
    AddControllers(controllerMask);
    BuildFeatureSet(kAllFeatures);
}

void FeatureNegotiatorController::AddControllers(uint32_t controllerMask)
{
    m_controllers.clear();
    if ((controllerMask & kFeatureQZF) != 0)
        m_controllers.push_back(std::make_unique<QZFController>(m_videoSink));
    if ((controllerMask & kFeatureEFC) != 0)
        m_controllers.push_back(std::make_unique<EFCController>());
}

void FeatureNegotiatorController::Reconfigure(uint32_t controllerMask)
{
    AddControllers(controllerMask);
    m_set.Clear();
    BuildFeatureSet(kAllFeatures);
}

void FeatureNegotiatorController::BuildFeatureSet(uint32_t featureMask)
{
    Utils::Log()->LogDebug(kNegotiationCategory, "FeatureNegotiatorController::BuildFeatureSet %d",
                           static_cast<int>(featureMask));
    for (const auto& controller : m_controllers) {
        if ((controller->GetFeatureType() & featureMask) == 0)
            continue;
        for (const FeatureDescriptor& d : controller->GetNeededFeatures())
            m_set.needed.push_back(d);
        for (const FeatureDescriptor& d : controller->GetDesiredFeatures())
            m_set.desired.push_back(d);
        for (const FeatureDescriptor& d : controller->GetSupportedFeatures())
            m_set.supported.push_back(d);
        m_set.changed = true;
    }
}

const FeatureSet& FeatureNegotiatorController::CreateFeatureSet(uint32_t featureMask)
{
    Utils::Log()->LogDebug(kNegotiationCategory, "FeatureNegotiatorController::CreateFeatureSet %d",
                           static_cast<int>(featureMask));
    m_set.Clear();
    for (const uint32_t bit : {1u, 2u, 4u})
        if (!HasController(bit))
            featureMask &= ~bit;
    BuildFeatureSet(featureMask);
    return m_set;
}

bool FeatureNegotiatorController::CheckOffered(const std::vector<FeatureDescriptor>& offered,
                                               const std::vector<FeatureDescriptor>& received, bool needed)
{
    bool allPresent = true;
    for (const FeatureDescriptor& feature : offered) {
        if (std::find(received.begin(), received.end(), feature) != received.end()) {
            m_negotiated |= feature.type;
            continue;
        }
        allPresent = false;
        Utils::Log()->LogWarning(kNegotiationCategory,
                                 needed ? "FeatureSet::supportsDesired - Feature that is needed is not supported: %d"
                                        : "FeatureSet::supportsDesired - Feature that is desired is not supported: %d",
                                 static_cast<int>(feature.type));
        const bool handled = std::any_of(m_controllers.begin(), m_controllers.end(), [&](const auto& controller) {
            return needed ? controller->HandleNeededNotSupported(feature)
                          : controller->HandleDesiredNotSupported(feature);
        });
        if (!handled)
            Utils::Log()->LogError(kNegotiationCategory,
                                   needed ? "ERROR: FeatureNegotiatorController::IsSupported unable to handle "
                                            "unSupported Needed Feature"
                                          : "ERROR: FeatureNegotiatorController::IsSupported unable to handle "
                                            "unSupported Desired Feature");
    }
    return allPresent;
}

bool FeatureNegotiatorController::IsSupportedReplacement(const FeatureSetElement& received, bool force)
{
    if (!received.replacementFeatureSet && !force) {
        Utils::Log()->LogDebug(kNegotiationCategory,
                               "FeatureNegotiatorController::IsSupported:: Feature set is not a replacement - do not "
                               "process");
        return true;
    }
    Utils::Log()->LogDebug(kNegotiationCategory, "FeatureNegotiatorController::IsSupportedReplacement Feature Set");
    m_negotiated = 0;
    std::vector<FeatureDescriptor> descriptors;
    for (const GenericData& element : received.supportedFeatures) {
        const auto controller = std::find_if(m_controllers.begin(), m_controllers.end(),
                                             [&](const auto& c) { return c->CanHandle(element); });
        if (controller != m_controllers.end())
            descriptors.push_back((*controller)->CreateDescriptor(element));
    }
    const bool neededPresent = CheckOffered(m_set.needed, descriptors, true);
    CheckOffered(m_set.desired, descriptors, false);
    return neededPresent;
}

bool FeatureNegotiatorController::IsFeatureNegotiated(uint32_t featureType) const
{
    const bool negotiated = (m_negotiated & featureType) != 0;
    Utils::Log()->LogDebug(kNegotiationCategory, "FeatureNegotiatorController::IsFeatureNegotiated %d (%d)",
                           static_cast<int>(featureType), negotiated ? 1 : 0);
    return negotiated;
}

uint32_t FeatureNegotiatorController::GetFeatureMask() const
{
    uint32_t mask = 0;
    for (const auto& controller : m_controllers)
        mask |= controller->GetFeatureType();
    return mask;
}

bool FeatureNegotiatorController::HasController(uint32_t featureType) const
{
    return std::any_of(m_controllers.begin(), m_controllers.end(),
                       [&](const auto& controller) { return controller->GetFeatureType() == featureType; });
}

bool FeatureNegotiatorController::AddSubFeatures(std::vector<GenericData>& list, size_t capacity, uint32_t featureMask,
                                                 uint32_t codes)
{
    Utils::Log()->LogDebug(kNegotiationCategory, "Receiving Sub Features");
    const size_t free = capacity > list.size() ? capacity - list.size() : 0;
    if (free < m_controllers.size()) {
        Utils::Log()->LogError(kNegotiationCategory, "FeatureNegotiatorController - Max number of SubFeatures added - "
                                                     "need to clear before adding again");
        return false;
    }
    for (const auto& controller : m_controllers) {
        if ((controller->GetFeatureType() & featureMask) == 0)
            continue;
        list.emplace_back();
        controller->getSubFeatures(list.back(), codes);
    }
    return true;
}

bool FeatureNegotiatorController::ProcessGenericData(const std::vector<GenericData>& elements)
{
    bool allTaken = true;
    for (const GenericData& element : elements) {
        const bool taken = std::any_of(m_controllers.begin(), m_controllers.end(),
                                       [&](const auto& controller) { return controller->ProcessGenericData(element); });
        if (!taken) {
            Utils::Log()->LogWarning(kNegotiationCategory,
                                     "FeatureNegotiatorController: SubFeature not Found in any controller");
            allTaken = false;
        }
    }
    return allTaken;
}

bool FeatureNegotiatorController::TakeEFCProposal()
{
    for (const auto& controller : m_controllers)
        if (auto* efc = dynamic_cast<EFCController*>(controller.get()))
            return efc->TakeProposal();
    return false;
}

} // namespace H323
