#pragma once
// Attachment lists: a CLinkedList of CLMBodyPart elements in body order,
// owned through these functions. The summary announces them to the layer
// above, which asks for one by its id; an id is used only once FindBodyPart
// has found it in the line's list.
#include "sipua/support/LMBodyPart.h"

#include <cstdint>

namespace ZHSIP {

class CLinkedList;
class CStr;

// Appends a part with copies of the texts and bytes: 1. A blank content
// type, null data or a length below 1 adds nothing: 0.
int32_t AddBodyPart(CLinkedList& list, const char* contentType, const void* data, int32_t length,
                    const char* parameterText, const char* secondParameterText);
// Destroys every part, then the list itself. Null does nothing.
void FreeBodyParts(CLinkedList* list);
// "content type:id:length" of each part in order, joined by ",": 1. An
// empty list gives an empty text and 0.
int32_t GetBodyPartSummary(CLinkedList& list, CStr& output);
// The part of the list with this id, or null.
CLMBodyPart* FindBodyPart(CLinkedList& list, uint64_t id);
// The part at the zero-based index, or null outside the list.
CLMBodyPart* GetBodyPartAt(CLinkedList& list, int32_t index);

} // namespace ZHSIP
