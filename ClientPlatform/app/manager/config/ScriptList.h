#pragma once
// The items of a list value in a settings script: items are separated by ","
// or ";", empty items are dropped and blanks are kept.
#include "core/base/Array.h"
#include "core/base/StringW.h"

namespace Config {

// Replaces the content of `items` with the items of `text`, in order. With
// `removeDuplicates` an item equal (case-sensitively) to an earlier one is
// left out.
void SplitScriptList(const Utils::CStringW& text, Utils::CArray<Utils::CStringW>& items, bool removeDuplicates);

} // namespace Config
