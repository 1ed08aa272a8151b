#pragma once
// The H.225.0 generic-data and feature-set elements (the H.460 framework) as
// the station's feature negotiation reads and fills them; the RAS and
// call-signalling layers move them to and from their PDUs.
#include <cstdint>
#include <string>
#include <vector>

namespace H323 {

struct GenericIdentifier {
    enum Kind { kStandard = 0, kOid = 1, kNonStandard = 2 };
    Kind kind = kStandard;
    int64_t standard = 0;
    std::vector<uint32_t> oid;
    std::vector<uint8_t> nonStandard;

    static GenericIdentifier Standard(int64_t number)
    {
        GenericIdentifier id;
        id.standard = number;
        return id;
    }
    static GenericIdentifier Oid(std::vector<uint32_t> arcs)
    {
        GenericIdentifier id;
        id.kind = kOid;
        id.oid = std::move(arcs);
        return id;
    }
    bool IsStandard(int64_t number) const { return kind == kStandard && standard == number; }
    bool IsOid(const std::vector<uint32_t>& arcs) const { return kind == kOid && oid == arcs; }
};

struct EnumeratedParameter;

// A parameter's content; the alternatives are numbered as in H.225.0.
struct Content {
    enum Kind {
        kRaw = 1,
        kText,
        kUnicode,
        kBool,
        kNumber8,
        kNumber16,
        kNumber32,
        kId,
        kAlias,
        kTransport,
        kCompound,
        kNested
    };
    Kind kind = kRaw;
    std::vector<uint8_t> raw;
    uint32_t number = 0;
    std::vector<EnumeratedParameter> compound;
};

struct EnumeratedParameter {
    GenericIdentifier id;
    bool hasContent = false;
    Content content;
};

struct GenericData {
    GenericIdentifier id;
    bool hasParameters = false;
    std::vector<EnumeratedParameter> parameters;
};

// H.225.0 FeatureSet.
struct FeatureSetElement {
    static constexpr uint8_t kNeededPresent = 0x80;
    static constexpr uint8_t kDesiredPresent = 0x40;
    static constexpr uint8_t kSupportedPresent = 0x20;

    bool replacementFeatureSet = false;
    uint8_t presence = 0;
    std::vector<GenericData> neededFeatures;
    std::vector<GenericData> desiredFeatures;
    std::vector<GenericData> supportedFeatures;
};

} // namespace H323
