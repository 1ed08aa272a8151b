#pragma once
// The feature controllers of the negotiation: each owns its descriptor (what
// the station offers as desired and supported), recognises its feature's
// elements, reads and processes them, and decides what a server lacking the
// feature means. QZFController (type 1) offers codes 1, 2, 8 and 32;
// EFCController (type 2) offers EFC without sub-features and notes a
// received EFC proposal until it is taken.
#include "manager/h323/FeatureDescriptors.h"

#include <vector>

namespace H323 {

class FeatureController {
public:
    virtual ~FeatureController() = default;

    virtual uint32_t GetFeatureType() const = 0;
    std::vector<FeatureDescriptor> GetNeededFeatures() const { return {}; }
    std::vector<FeatureDescriptor> GetDesiredFeatures() const { return {m_own}; }
    std::vector<FeatureDescriptor> GetSupportedFeatures() const { return {m_own}; }
    // Fills the slot with the feature's identifier and one parameter per
    // code bit the feature knows.
    virtual void getSubFeatures(GenericData& slot, uint32_t codes) const = 0;
    // True when the element is this feature's and all its sub-features were
    // processed.
    virtual bool ProcessGenericData(const GenericData& element) = 0;
    bool IsOwnDescriptor(const FeatureDescriptor& descriptor) const { return descriptor.type == GetFeatureType(); }
    virtual bool CanHandle(const GenericData& element) const = 0;
    virtual FeatureDescriptor CreateDescriptor(const GenericData& element) const = 0;
    // True when the controller took care of the missing feature.
    virtual bool HandleNeededNotSupported(const FeatureDescriptor& descriptor) const = 0;
    virtual bool HandleDesiredNotSupported(const FeatureDescriptor& descriptor) const = 0;

protected:
    explicit FeatureController(FeatureDescriptor own) : m_own(std::move(own)) {}

    FeatureDescriptor m_own;
};

class QZFController : public FeatureController {
public:
    explicit QZFController(IVideoFeatureSink* sink);

    uint32_t GetFeatureType() const override { return kFeatureQZF; }
    void getSubFeatures(GenericData& slot, uint32_t codes) const override;
    bool ProcessGenericData(const GenericData& element) override;
    bool CanHandle(const GenericData& element) const override;
    FeatureDescriptor CreateDescriptor(const GenericData& element) const override;
    bool HandleNeededNotSupported(const FeatureDescriptor& descriptor) const override;
    bool HandleDesiredNotSupported(const FeatureDescriptor& descriptor) const override;

private:
    IVideoFeatureSink* m_sink;
};

class EFCController : public FeatureController {
public:
    EFCController();

    uint32_t GetFeatureType() const override { return kFeatureEFC; }
    void getSubFeatures(GenericData& slot, uint32_t codes) const override;
    bool ProcessGenericData(const GenericData& element) override;
    bool CanHandle(const GenericData& element) const override;
    FeatureDescriptor CreateDescriptor(const GenericData& element) const override;
    bool HandleNeededNotSupported(const FeatureDescriptor& descriptor) const override;
    bool HandleDesiredNotSupported(const FeatureDescriptor& descriptor) const override;
    // Whether an element processed since the last call carried the EFC
    // proposal; clears the note.
    bool TakeProposal();

private:
    bool m_proposal = false;
};

} // namespace H323
