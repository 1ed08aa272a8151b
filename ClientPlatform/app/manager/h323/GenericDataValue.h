#pragma once
// The station's generic-data and feature-set records (GenericData.h) moved
// into and out of the H.225.0 values of a call-signalling message. Alias
// and transport contents are not used by the station's features: they are
// read as raw contents without octets and not written.
#include "asn1per/Value.h"
#include "manager/h323/GenericData.h"

#include <vector>

namespace H323 {

// `value` is a GenericData value (an element of a genericData list).
void GenericDataToValue(const GenericData& data, asn1per::Value& value);
bool GenericDataFromValue(const asn1per::Value& value, GenericData& data);

// `value` is a FeatureSet value.
void FeatureSetToValue(const FeatureSetElement& set, asn1per::Value& value);
bool FeatureSetFromValue(const asn1per::Value& value, FeatureSetElement& set);

// Appends each record to a SEQUENCE OF GenericData (or FeatureDescriptor).
void AppendGenericData(const std::vector<GenericData>& list, asn1per::Value& sequence);
// Reads every element; false when one cannot be read (the others are kept).
bool ReadGenericDataList(const asn1per::Value& sequence, std::vector<GenericData>& list);

} // namespace H323
