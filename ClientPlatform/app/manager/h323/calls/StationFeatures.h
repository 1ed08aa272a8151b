#pragma once
// The feature records of the station's feature buttons, as the feature
// lists of the core carry them: the whole list after registration and on
// request, and one record when a feature button's lamp or label changes.
#include "core/base/StringW.h"

class CFeature;
namespace Msg {
class CFeatureInvocationRequest;
}

namespace H323Control {

struct CH323Button;
class CStationInfo;

// The station's "release" feature button; -1 when it has none.
int FindReleaseButton(CStationInfo& station);

// The label the agent sees on a button: its second label, else its key
// word and aux info; a long message-waiting label names the mailbox.
Utils::CStringW GetFeatureLabel(const CH323Button& button);

enum class eFeatureRecordUse {
    List,   // the station's feature list
    Update, // a lamp or label of one feature button changed
};

// The value of the request's first attribute of the name; empty when none.
Utils::CStringW FeatureAttributeValue(const Msg::CFeatureInvocationRequest& request, const wchar_t* name);

// The record of the button at `index` with the lamp text `state`.
CFeature BuildFeatureRecord(const CH323Button& button, int index, const Utils::CStringW& state, eFeatureRecordUse use);

} // namespace H323Control
