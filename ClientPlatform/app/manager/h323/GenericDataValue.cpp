#include "manager/h323/GenericDataValue.h"

namespace H323 {

namespace {

void GdIdentifierToValue(const GenericIdentifier& id, asn1per::Value& value)
{
    switch (id.kind) {
    case GenericIdentifier::kStandard:
        value.Select("standard").number = id.standard;
        break;
    case GenericIdentifier::kOid:
        value.Select("oid").arcs = id.oid;
        break;
    case GenericIdentifier::kNonStandard:
        value.Select("nonStandard").octets = id.nonStandard;
        break;
    }
}

bool GdIdentifierFromValue(const asn1per::Value& value, GenericIdentifier& id)
{
    const std::string_view chosen = value.Chosen();
    if (chosen == "standard") {
        id = GenericIdentifier::Standard(value.Alternative().number);
    } else if (chosen == "oid") {
        id = GenericIdentifier::Oid(value.Alternative().arcs);
    } else if (chosen == "nonStandard") {
        id = GenericIdentifier{};
        id.kind = GenericIdentifier::kNonStandard;
        id.nonStandard = value.Alternative().octets;
    } else {
        return false;
    }
    return true;
}

void GdParameterToValue(const EnumeratedParameter& parameter, asn1per::Value& value);

void GdContentToValue(const Content& content, asn1per::Value& value)
{
    switch (content.kind) {
    case Content::kRaw:
        value.Select("raw").octets = content.raw;
        break;
    case Content::kText:
        value.Select("text").SetText(std::string(content.raw.begin(), content.raw.end()));
        break;
    case Content::kBool:
        value.Select("bool").number = content.number != 0 ? 1 : 0;
        break;
    case Content::kNumber8:
        value.Select("number8").number = content.number & 0xFF;
        break;
    case Content::kNumber16:
        value.Select("number16").number = content.number & 0xFFFF;
        break;
    case Content::kNumber32:
        value.Select("number32").number = content.number;
        break;
    case Content::kCompound: {
        asn1per::Value& list = value.Select("compound");
        for (const EnumeratedParameter& parameter : content.compound)
            GdParameterToValue(parameter, list.Append());
        break;
    }
    default:
        value.Select("raw").octets = content.raw;
        break;
    }
}

void GdParameterToValue(const EnumeratedParameter& parameter, asn1per::Value& value)
{
    GdIdentifierToValue(parameter.id, value.Set("id"));
    if (parameter.hasContent)
        GdContentToValue(parameter.content, value.Set("content"));
}

bool GdParameterFromValue(const asn1per::Value& value, EnumeratedParameter& parameter)
{
    if (!GdIdentifierFromValue(value.At("id"), parameter.id))
        return false;
    parameter.hasContent = value.Has("content");
    if (!parameter.hasContent)
        return true;
    const asn1per::Value& content = value.At("content");
    const std::string_view chosen = content.Chosen();
    const asn1per::Value& alternative = content.Alternative();
    Content& out = parameter.content;
    if (chosen == "raw") {
        out.kind = Content::kRaw;
        out.raw = alternative.octets;
    } else if (chosen == "text") {
        out.kind = Content::kText;
        const std::string text = alternative.Ascii();
        out.raw.assign(text.begin(), text.end());
    } else if (chosen == "bool" || chosen == "number8" || chosen == "number16" || chosen == "number32") {
        out.kind = chosen == "bool"       ? Content::kBool
                   : chosen == "number8"  ? Content::kNumber8
                   : chosen == "number16" ? Content::kNumber16
                                          : Content::kNumber32;
        out.number = static_cast<uint32_t>(alternative.number);
    } else if (chosen == "compound") {
        out.kind = Content::kCompound;
        for (const asn1per::Value& element : alternative.items) {
            EnumeratedParameter inner;
            if (!GdParameterFromValue(element, inner))
                return false;
            out.compound.push_back(std::move(inner));
        }
    } else {
        out.kind = Content::kRaw; // alias, transport, nested: not used by the features
    }
    return true;
}

void GdListToValue(const std::vector<GenericData>& list, asn1per::Value& sequence)
{
    for (const GenericData& data : list)
        GenericDataToValue(data, sequence.Append());
}

} // namespace

void GenericDataToValue(const GenericData& data, asn1per::Value& value)
{
    GdIdentifierToValue(data.id, value.Set("id"));
    if (data.hasParameters && !data.parameters.empty()) {
        asn1per::Value& list = value.Set("parameters");
        for (const EnumeratedParameter& parameter : data.parameters)
            GdParameterToValue(parameter, list.Append());
    }
}

bool GenericDataFromValue(const asn1per::Value& value, GenericData& data)
{
    data = GenericData{};
    if (!GdIdentifierFromValue(value.At("id"), data.id))
        return false;
    data.hasParameters = value.Has("parameters");
    if (!data.hasParameters)
        return true;
    for (const asn1per::Value& element : value.At("parameters").items) {
        EnumeratedParameter parameter;
        if (!GdParameterFromValue(element, parameter))
            return false;
        data.parameters.push_back(std::move(parameter));
    }
    return true;
}

void FeatureSetToValue(const FeatureSetElement& set, asn1per::Value& value)
{
    value.Set("replacementFeatureSet").number = set.replacementFeatureSet ? 1 : 0;
    if ((set.presence & FeatureSetElement::kNeededPresent) != 0)
        GdListToValue(set.neededFeatures, value.Set("neededFeatures"));
    if ((set.presence & FeatureSetElement::kDesiredPresent) != 0)
        GdListToValue(set.desiredFeatures, value.Set("desiredFeatures"));
    if ((set.presence & FeatureSetElement::kSupportedPresent) != 0)
        GdListToValue(set.supportedFeatures, value.Set("supportedFeatures"));
}

bool FeatureSetFromValue(const asn1per::Value& value, FeatureSetElement& set)
{
    set = FeatureSetElement{};
    set.replacementFeatureSet = value.At("replacementFeatureSet").number != 0;
    bool ok = true;
    const struct {
        const char* name;
        uint8_t bit;
        std::vector<GenericData>* list;
    } lists[] = {{"neededFeatures", FeatureSetElement::kNeededPresent, &set.neededFeatures},
                 {"desiredFeatures", FeatureSetElement::kDesiredPresent, &set.desiredFeatures},
                 {"supportedFeatures", FeatureSetElement::kSupportedPresent, &set.supportedFeatures}};
    for (const auto& list : lists) {
        if (!value.Has(list.name))
            continue;
        set.presence |= list.bit;
        ok = ReadGenericDataList(value.At(list.name), *list.list) && ok;
    }
    return ok;
}

void AppendGenericData(const std::vector<GenericData>& list, asn1per::Value& sequence)
{
    GdListToValue(list, sequence);
}

bool ReadGenericDataList(const asn1per::Value& sequence, std::vector<GenericData>& list)
{
    bool ok = true;
    for (const asn1per::Value& element : sequence.items) {
        GenericData data;
        if (GenericDataFromValue(element, data))
            list.push_back(std::move(data));
        else
            ok = false;
    }
    return ok;
}

} // namespace H323
