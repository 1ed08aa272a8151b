#pragma once
// FeatureNegotiatorController: the station's side of the H.460 feature
// negotiation. It builds the feature set the RAS and call-signalling layers
// offer, judges the replacement set the call server answers with (which
// features are negotiated), and reads and writes the generic data that
// carries sub-features during a call. Used one message at a time by the
// registration controller and the protocol layers; no lock of its own.
#include "manager/h323/FeatureControllers.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace H323 {

// The needed, desired and supported features the station offers.
struct FeatureSet {
    std::vector<FeatureDescriptor> needed;
    std::vector<FeatureDescriptor> desired;
    std::vector<FeatureDescriptor> supported;
    bool changed = false;

    void Clear();
    // Writes the lists as generic data with their presence bits.
    void EncodeFeatureSet(FeatureSetElement& element, bool replacement) const;
    static size_t Encode(const std::vector<FeatureDescriptor>& list, std::vector<GenericData>& out);
};

class FeatureNegotiatorController {
public:
    // Mask bit 1 adds the QZF controller, bit 2 the EFC controller.
    explicit FeatureNegotiatorController(uint32_t controllerMask, IVideoFeatureSink* videoSink = nullptr);

    // Rebuilds the controllers and the set; the negotiated mask stays.
    void Reconfigure(uint32_t controllerMask);
    void BuildFeatureSet(uint32_t featureMask);
    // The set for the features of the mask that have a controller.
    const FeatureSet& CreateFeatureSet(uint32_t featureMask);
    // A set that is not a replacement set (unless forced) is accepted and
    // changes nothing. Otherwise the negotiated mask becomes the features
    // the station needs or desires that the server supports; false when a
    // needed feature is missing.
    bool IsSupportedReplacement(const FeatureSetElement& received, bool force);
    bool IsFeatureNegotiated(uint32_t featureType) const;
    // Nothing is negotiated until the server judges a set again (the
    // call-signalling channel to the server closed).
    void ClearNegotiated() { m_negotiated = 0; }
    uint32_t GetFeatureMask() const;
    bool HasController(uint32_t featureType) const;
    // Appends one element per controller of the mask; false (nothing added)
    // when fewer free entries than controllers remain.
    bool AddSubFeatures(std::vector<GenericData>& list, size_t capacity, uint32_t featureMask, uint32_t codes);
    // True when every element was taken by a controller.
    bool ProcessGenericData(const std::vector<GenericData>& elements);
    // Whether the elements processed since the last call carried the EFC
    // proposal (the fast-start elements alongside are a proposal).
    bool TakeEFCProposal();

    const FeatureSet& GetFeatureSet() const { return m_set; }

private:
    void AddControllers(uint32_t controllerMask);
    bool CheckOffered(const std::vector<FeatureDescriptor>& offered, const std::vector<FeatureDescriptor>& received,
                      bool needed);

    IVideoFeatureSink* m_videoSink;
    std::vector<std::unique_ptr<FeatureController>> m_controllers;
    FeatureSet m_set;
    uint32_t m_negotiated = 0;
};

} // namespace H323
