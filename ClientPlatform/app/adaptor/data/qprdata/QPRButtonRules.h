#pragma once
// How the service's button assignments and feature-number features become
// the phone's feature buttons and features, and how each gets its label:
// the user's personal label stored under the button's key in
// "PersonalLabels" (pairs of label and key), else its default label.
#include "adaptor/data/qpr/QPRConfigRecords.h"
#include "core/data/ButtonRecords.h"
#include "manager/config/IConfigurationManager.h"

namespace QPR {

// The items of "PersonalLabels", stored "key=label": name is the key,
// location the label.
using PersonalLabelList = Utils::CArray<Config::CResourceInfo>;

// The text of a feature-number type after its first "=" (empty without).
Utils::CStringW FnuKind(const Utils::CStringW& fnuType);

// The key of a feature button by its type (0 call appearance, 1 bridged,
// 2 message waiting, 5 publication, else its feature-number kind), and of
// a feature that is on no button.
Utils::CStringW ButtonLabelKey(const CFeatureButton& button);
Utils::CStringW FeatureLabelKey(const Utils::CStringW& fnuType);

// The service's records as the phone's, with their personal labels.
void ConvertButtonAssignment(const CQPRButtonData& record, const PersonalLabelList& labels, CFeatureButton& button);
void ConvertFNUFeature(const CQPRFnuFeature& record, const PersonalLabelList& labels, CFNUFeature& feature);

// Removes the labels whose key names none of the buttons and features;
// true when one was removed.
bool PrunePersonalLabels(PersonalLabelList& labels, const Utils::CArray<CFeatureButton>& buttons,
                         const Utils::CArray<CFNUFeature>& features);

// Gives the button or feature its personal label, or its default one.
void RelabelButton(CFeatureButton& button, const PersonalLabelList& labels);
void RelabelFeature(CFNUFeature& feature, const PersonalLabelList& labels);

} // namespace QPR
