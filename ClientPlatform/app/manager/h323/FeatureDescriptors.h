#pragma once
// The feature descriptors the negotiation compares: a generic-data element
// read or filled for one feature, its feature type (1 the QZF video family,
// 2 Extended Fast Connect, 0 not recognised) and its sub-feature codes. Two
// descriptors are equal when their types are.
//
// QZF sub-features are single bits; each travels as a standard parameter id
// (sent and read ids differ for the indications):
//   code  1 -> 1/1, 2 VIDEO_RESUME_REQ -> 4/4, 4 VIDEO_RESUME_REQ_IND -> 3/5,
//   8 FAR_END_VENDOR_ID_REQ -> 2/2, 16 FAR_END_VENDOR_ID_REQ_IND -> 5/3,
//   32 MAX_NONAUDIO_BITRATE_REQ -> 6/6, 64 MAX_NONAUDIO_BITRATE_REQ_IND -> 7/7,
//   128 QZF_INSUFF_BANDWIDTH_IND -> 9/9.
#include "manager/h323/GenericData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace H323 {

enum FeatureType : uint32_t { kFeatureUnknown = 0, kFeatureQZF = 1, kFeatureEFC = 2 };

// Where the video sub-features take effect: the H.245 controller.
class IVideoFeatureSink {
public:
    virtual ~IVideoFeatureSink() = default;
    virtual void SetVideoResumeRequested() = 0;
    virtual void SetMaxNonAudioBitRate(uint32_t bitRate) = 0;
    virtual void SetVideoNotAvailable() = 0;
    virtual void SetFarEndVendorId(int first, int second, int third, const std::string& productId,
                                   const std::string& versionId) = 0;
};

// The QZF identifier: the vendor's five organisation arcs, then 1, 7; the
// TTS generic data's: the same arcs, then 1, 9.
const std::vector<uint32_t>& QZFIdentifier();
const std::vector<uint32_t>& TTSIdentifier();
constexpr int64_t kEFCStandardId = 6;

struct FeatureDescriptor {
    GenericData data;
    uint32_t type = kFeatureUnknown;
    std::vector<uint32_t> subFeatures;

    bool operator==(const FeatureDescriptor& other) const { return type == other.type; }
};

// A QZF descriptor for sending with the sub-features of `codes` (bits in
// ascending order), and the one an element carries.
FeatureDescriptor MakeQZFDescriptor(uint32_t codes);
FeatureDescriptor ReadQZFDescriptor(const GenericData& element);
// Gives codes 32 and 64 the value as a number32 content; other codes log.
void SetSubFeatureValue(FeatureDescriptor& descriptor, uint32_t code, uint32_t value);
// Processes a received QZF descriptor's sub-features in order; false at the
// first that fails (code 0: a parameter the station does not know).
bool ProcessQZFSubFeatures(const FeatureDescriptor& descriptor, IVideoFeatureSink* sink);

// EFC: standard id 6, sub-feature 1 (EFC_PROPOSAL) as parameter id 1.
FeatureDescriptor MakeEFCDescriptor(uint32_t codes);
FeatureDescriptor ReadEFCDescriptor(const GenericData& element);

struct TTSParameters {
    bool flagA = false;
    uint16_t value = 0;
    uint32_t moduleId = 0;
    bool flagB = false;
};
bool IsTTSIdentifier(const GenericIdentifier& id);
// True only when the element carried a module id.
bool ReadTTSParameters(const GenericData& element, TTSParameters& record);

} // namespace H323
