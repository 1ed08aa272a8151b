/*
 * Builds feature records from the station's buttons and reads attributes back out of feature
 * requests. BuildFeatureRecord serves both the full list and single updates, and puts the button
 * index in the record's location, which CStationUplink::PressComplexButton later takes from the
 * request to find the button. The attribute names must therefore match those read there. Nothing
 * here changes the station.
 */
#include "manager/h323/calls/StationFeatures.h"

#include "core/data/FeatureRecords.h"
#include "manager/h323/station/StationInfo.h"
#include "manager/h323/station/StationTypes.h"
#include "message/FeatureAgentMessages.h"

namespace H323Control {
namespace {

constexpr int kMessageWaitingLabelLimit = 12;

// The attribute a feature of the key word needs besides the action and the
// destination; null when none.
const wchar_t* ExtraRequiredAttribute(const Utils::CStringW& keyWord, bool complexButton)
{
    // Needs differ by key word: "aux-work" asks for a reason code only on a button that takes
    // digits, the other two on either kind.
    if (keyWord == L"work-code")
        return L"cwc-code";
    if (keyWord == L"aux-work" && complexButton)
        return L"qelto-zq-reason-code";
    if (keyWord == L"no-hld-cnf")
        return L"qelto-zq-destination";
    return nullptr;
}

// For an autodial button's update: the number after the first blank of the
// second label when it says one other than the aux info.
Utils::CStringW AutodialAddress(const CH323Button& button)
{
    // With label2 "Home 5551234" and aux info "200" the address is "5551234". Without a blank, or
    // with nothing after it, it stays "200".
    const int blank = button.label2.Find(L' ', 0);
    const Utils::CStringW after = blank >= 0 ? button.label2.Mid(blank + 1) : Utils::CStringW();
    return !after.IsEmpty() && after != button.auxInfo ? after : button.auxInfo;
}

} // namespace

// An attribute that is present but empty looks the same to the caller as a missing one.
Utils::CStringW FeatureAttributeValue(const Msg::CFeatureInvocationRequest& request, const wchar_t* name)
{
    const Utils::CArray<CFeatureAttribute>& attributes = request.feature.attributeList;
    for (unsigned i = 0; i < attributes.GetCount(); ++i) {
        const CFeatureAttribute* attribute = attributes.GetAt(static_cast<int>(i));
        if (attribute && attribute->name == name)
            return attribute->value.Get();
    }
    return {};
}

// The search starts at FIXED_BUTTON_BOGUS, so buttons with a lower index are not considered. The
// class must be the plain feature class.
int FindReleaseButton(CStationInfo& station)
{
    for (int index = FIXED_BUTTON_BOGUS; index < station.GetButtonCount(); ++index) {
        const CH323Button& button = *station.GetButton(index);
        if (button.buttonClass == BUTTON_CLASS_FEATURE && button.label == L"release")
            return index;
    }
    return -1;
}

Utils::CStringW GetFeatureLabel(const CH323Button& button)
{
    if (!button.label2.IsEmpty()) {
        // With aux info "4711", the 13 characters of "Message 12345" become "Msg 4711"; a label of
        // 12 characters or fewer is kept.
        if (button.label == L"aut-msg-wt" && !button.auxInfo.IsEmpty() &&
            button.label2.GetLength() > kMessageWaitingLabelLimit)
            return L"Msg " + button.auxInfo;
        return button.label2;
    }
    Utils::CStringW label = button.label;
    if (!button.auxInfo.IsEmpty()) {
        // The blank is added only between two texts: "autodial" and "200" give "autodial 200",
        // while an empty key word gives just "200".
        if (!label.IsEmpty())
            label += L" ";
        label += button.auxInfo;
    }
    return label;
}

CFeature BuildFeatureRecord(const CH323Button& button, int index, const Utils::CStringW& state, eFeatureRecordUse use)
{
    const bool complexButton = button.buttonClass == BUTTON_CLASS_FEATURE_WITH_DIGITS;
    CFeature feature;
    feature.fnu = button.label;
    feature.label = GetFeatureLabel(button);
    feature.state = state;
    feature.category = L"standalone";
    feature.type = complexButton ? L"complex" : L"basic";
    feature.createsSession = false;
    feature.orderPriority = index;
    // The index travels with the record so that a later request can name its button.
    feature.location.Set(index);
    feature.requiredAttributeList.Add(L"qelto-zq-action");
    // A list names the destination and the extra attribute for complex
    // buttons only; an update for every feature button.
    if (complexButton || use == eFeatureRecordUse::Update) {
        feature.requiredAttributeList.Add(L"qelto-h323-destination");
        if (const wchar_t* extra = ExtraRequiredAttribute(button.label, complexButton))
            feature.requiredAttributeList.Add(extra);
    }
    CFeatureAttribute action;
    action.name = L"qelto-zq-action";
    // The action is "on" whatever the lamp state is; the lamp is reported in the state field.
    action.value.Set(L"on");
    feature.attributeList.Add(action);
    if (button.label == L"kiv-display") {
        feature.secondaryLabel.Set(L"kiv-display " + button.auxInfo);
    } else if (button.label == L"autodial") {
        feature.secondaryLabel.Set(button.label2);
        // A list takes the aux info as it is; only an update looks for a number in the second
        // label.
        feature.address = use == eFeatureRecordUse::Update ? AutodialAddress(button) : button.auxInfo;
    }
    return feature;
}

} // namespace H323Control
