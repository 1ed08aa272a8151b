#include "manager/h323/FeatureDescriptors.h"

#include "asn1per/VendorIdentifiers.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

#include <algorithm>

namespace H323 {

namespace {

constexpr int kCategory = Utils::LOG_CAT_SIGNAL;
constexpr int kMaxVendorIdParameters = 22;
constexpr size_t kMaxVendorIdText = 999;

struct SSubFeatureIds {
    uint32_t code;
    int64_t sentId;
    int64_t readId;
};
constexpr SSubFeatureIds kQZFSubFeatures[] = {
    {1, 1, 1}, {2, 4, 4}, {4, 3, 5}, {8, 2, 2}, {16, 5, 3}, {32, 6, 6}, {64, 7, 7}, {128, 9, 9},
};

std::vector<uint32_t> VendorArcs(uint32_t last1, uint32_t last2)
{
    return {2, 16, 840, 1, asn1per::vendor::kArcA, last1, last2};
}

EnumeratedParameter StandardParameter(int64_t id)
{
    EnumeratedParameter parameter;
    parameter.id = GenericIdentifier::Standard(id);
    return parameter;
}

uint32_t CodeOfReadId(const GenericIdentifier& id)
{
    if (id.kind != GenericIdentifier::kStandard)
        return 0;
    for (const SSubFeatureIds& row : kQZFSubFeatures)
        if (row.readId == id.standard)
            return row.code;
    return 0;
}

const Content* ContentOf(const EnumeratedParameter& parameter, Content::Kind kind)
{
    return parameter.hasContent && parameter.content.kind == kind ? &parameter.content : nullptr;
}

std::string RawText(const Content& content)
{
    const size_t length = std::min(content.raw.size(), kMaxVendorIdText);
    std::string text(content.raw.begin(), content.raw.begin() + static_cast<std::ptrdiff_t>(length));
    text.erase(std::find(text.begin(), text.end(), '\0'), text.end());
    return text;
}

void ProcessFarEndVendorID(const EnumeratedParameter& parameter, IVideoFeatureSink* sink)
{
    Utils::Log()->LogDebug(kCategory, "QZFSubFeature::ProcessFarEndVendorID");
    int numbers[3] = {0, 0, 0};
    std::string product;
    std::string version;
    if (const Content* compound = ContentOf(parameter, Content::kCompound)) {
        Utils::Log()->LogDebug(kCategory, "QZFSubFeature::ProcessFarEndVendorID() Enum Count %d",
                               static_cast<int>(compound->compound.size()));
        int count = 0;
        for (const EnumeratedParameter& inner : compound->compound) {
            if (count == kMaxVendorIdParameters) {
                Utils::Log()->LogDebug(kCategory, "QZFSubFeature::Breaking at count %d", count);
                break;
            }
            ++count;
            if (inner.id.kind != GenericIdentifier::kStandard)
                continue;
            const int64_t id = inner.id.standard;
            if ((id == 1 || id == 2) && ContentOf(inner, Content::kNumber8) != nullptr)
                numbers[id - 1] = static_cast<int>(inner.content.number);
            else if (id == 3 && ContentOf(inner, Content::kNumber16) != nullptr)
                numbers[2] = static_cast<int>(inner.content.number);
            else if (id == 4 || id == 5) {
                const Content* raw = ContentOf(inner, Content::kRaw);
                if (raw == nullptr || raw->raw.empty())
                    Utils::Log()->LogDebug(kCategory, id == 4 ? "QZFSubFeature::QZF Product ID NULL"
                                                              : "QZFSubFeature::QZF Version ID NULL");
                else
                    (id == 4 ? product : version) = RawText(*raw);
            }
        }
    }
    const std::string text = "ID (" + std::to_string(numbers[0]) + ":" + std::to_string(numbers[1]) + ":" +
                             std::to_string(numbers[2]) + ") " + product + " " + version;
    Utils::Log()->LogInfo(kCategory, "QZFSubFeature::ProcessFarEndVendorID() Far End Vendor ID: %s", text.c_str());
    if (sink != nullptr)
        sink->SetFarEndVendorId(numbers[0], numbers[1], numbers[2], product, version);
}

bool ProcessQZFSubFeature(uint32_t code, const EnumeratedParameter& parameter, IVideoFeatureSink* sink)
{
    switch (code) {
    case 1:
        return true;
    case 2:
        Utils::Log()->LogDebug(kCategory, "QZFSubFeature::Process VIDEO_RESUME_REQ");
        return true;
    case 4:
        if (sink != nullptr)
            sink->SetVideoResumeRequested();
        return true;
    case 8:
        Utils::Log()->LogDebug(kCategory, "QZFSubFeature::Process FAR_END_VENDOR_ID_REQ");
        return true;
    case 16:
        ProcessFarEndVendorID(parameter, sink);
        return true;
    case 32:
        Utils::Log()->LogDebug(kCategory, "QZFSubFeature::Process MAX_NONAUDIO_BITRATE_REQ");
        return true;
    case 64:
        if (parameter.hasContent) {
            Utils::Log()->LogDebug(kCategory, "QZFSubFeature:: Max NonAudio Bitrate %d",
                                   static_cast<int>(parameter.content.number));
            if (sink != nullptr)
                sink->SetMaxNonAudioBitRate(parameter.content.number);
        } else {
            Utils::Log()->LogDebug(kCategory, "QZFSubFeature:: Max NonAudio Bitrate element not present");
        }
        return true;
    case 128:
        Utils::Log()->LogInfo(kCategory,
                              "QZFSubFeature::Video not available for this call due to insufficient bandwidth");
        if (sink != nullptr)
            sink->SetVideoNotAvailable();
        return true;
    default:
        Utils::Log()->LogError(kCategory, "QZFSubFeature::Unknown Type - Unable to process");
        return false;
    }
}

} // namespace

const std::vector<uint32_t>& QZFIdentifier()
{
    static const std::vector<uint32_t> arcs = VendorArcs(1, 7);
    return arcs;
}

const std::vector<uint32_t>& TTSIdentifier()
{
    static const std::vector<uint32_t> arcs = VendorArcs(1, 9);
    return arcs;
}

FeatureDescriptor MakeQZFDescriptor(uint32_t codes)
{
    FeatureDescriptor descriptor;
    descriptor.type = kFeatureQZF;
    descriptor.data.id = GenericIdentifier::Oid(QZFIdentifier());
    for (const SSubFeatureIds& row : kQZFSubFeatures) {
        if ((codes & row.code) == 0)
            continue;
        descriptor.subFeatures.push_back(row.code);
        descriptor.data.parameters.push_back(StandardParameter(row.sentId));
    }
    descriptor.data.hasParameters = !descriptor.data.parameters.empty();
    return descriptor;
}

FeatureDescriptor ReadQZFDescriptor(const GenericData& element)
{
    FeatureDescriptor descriptor;
    descriptor.data = element;
    descriptor.type = element.id.IsOid(QZFIdentifier()) ? kFeatureQZF : kFeatureUnknown;
    for (const EnumeratedParameter& parameter : element.parameters)
        descriptor.subFeatures.push_back(CodeOfReadId(parameter.id));
    return descriptor;
}

void SetSubFeatureValue(FeatureDescriptor& descriptor, uint32_t code, uint32_t value)
{
    for (size_t i = 0; i < descriptor.subFeatures.size() && i < descriptor.data.parameters.size(); ++i) {
        if (descriptor.subFeatures[i] != code)
            continue;
        if (code != 32 && code != 64) {
            Utils::Log()->LogError(kCategory,
                                   "ERROR: QZFSubFeature::SetValue QZF Sub Feature  SetValue not available for type %d",
                                   static_cast<int>(code));
            continue;
        }
        EnumeratedParameter& parameter = descriptor.data.parameters[i];
        parameter.hasContent = true;
        parameter.content.kind = Content::kNumber32;
        parameter.content.number = value;
    }
}

bool ProcessQZFSubFeatures(const FeatureDescriptor& descriptor, IVideoFeatureSink* sink)
{
    for (size_t i = 0; i < descriptor.subFeatures.size() && i < descriptor.data.parameters.size(); ++i) {
        const uint32_t code = descriptor.subFeatures[i];
        if (!ProcessQZFSubFeature(code, descriptor.data.parameters[i], sink)) {
            Utils::Log()->LogError(kCategory, "QZFFeatureDescriptor: Process subfeature %d failed",
                                   static_cast<int>(code));
            return false;
        }
    }
    return true;
}

FeatureDescriptor MakeEFCDescriptor(uint32_t codes)
{
    FeatureDescriptor descriptor;
    descriptor.type = kFeatureEFC;
    descriptor.data.id = GenericIdentifier::Standard(kEFCStandardId);
    if ((codes & 1) != 0) {
        descriptor.subFeatures.push_back(1);
        descriptor.data.parameters.push_back(StandardParameter(1));
    }
    descriptor.data.hasParameters = !descriptor.data.parameters.empty();
    return descriptor;
}

FeatureDescriptor ReadEFCDescriptor(const GenericData& element)
{
    // A received EFC element holds no sub-features to process.
    FeatureDescriptor descriptor;
    descriptor.data = element;
    descriptor.type = element.id.IsStandard(kEFCStandardId) ? kFeatureEFC : kFeatureUnknown;
    return descriptor;
}

bool IsTTSIdentifier(const GenericIdentifier& id)
{
    return id.IsOid(TTSIdentifier());
}

bool ReadTTSParameters(const GenericData& element, TTSParameters& record)
{
    record = TTSParameters();
    bool moduleIdRead = false;
    if (!element.hasParameters)
        return false;
    for (const EnumeratedParameter& parameter : element.parameters) {
        if (parameter.id.kind != GenericIdentifier::kStandard || !parameter.hasContent)
            continue;
        const Content& content = parameter.content;
        switch (parameter.id.standard) {
        case 1:
            if (content.kind == Content::kNumber8)
                record.flagA = content.number != 0;
            break;
        case 2:
            if (content.kind == Content::kNumber16)
                record.value = content.number < 5 ? 60 : static_cast<uint16_t>(content.number);
            break;
        case 3:
            if (content.kind == Content::kNumber32) {
                record.moduleId = content.number;
                moduleIdRead = true;
            }
            break;
        case 4:
            record.flagB = content.kind == Content::kRaw || content.kind == Content::kText
                               ? !content.raw.empty() && content.raw[0] != 0
                               : (content.number & 0xFF) != 0;
            break;
        default:
            break;
        }
    }
    return moduleIdRead;
}

} // namespace H323
