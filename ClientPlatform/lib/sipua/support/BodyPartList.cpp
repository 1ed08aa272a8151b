/*
 * Manages attachments as heap-allocated parts that the list holds as untyped pointers, so each
 * function casts them back to CLMBodyPart. Walks use the list's own iteration state, which is
 * ended on each way out, including an early match.
 */
#include "sipua/support/BodyPartList.h"

#include "sipua/support/LinkedList.h"
#include "sipua/support/Str.h"
#include "sipua/support/Text.h"

#include <string>

namespace ZHSIP {

int32_t AddBodyPart(CLinkedList& list, const char* contentType, const void* data, int32_t length,
                    const char* parameterText, const char* secondParameterText)
{
    if (IsBlank(contentType) || data == nullptr || length < 1)
        return 0;
    list.Insert(new CLMBodyPart(contentType, data, length, parameterText, secondParameterText), -1);
    return 1;
}

void FreeBodyParts(CLinkedList* list)
{
    if (list == nullptr)
        return;
    // The cast matters: deleting through an untyped pointer would not run the part's destructor.
    while (list->GetCount() > 0)
        delete static_cast<CLMBodyPart*>(list->RemoveAt(0));
    delete list;
}

int32_t GetBodyPartSummary(CLinkedList& list, CStr& output)
{
    std::string summary;
    for (void* element = list.GetFirst(); element != nullptr; element = list.GetNext()) {
        const auto* part = static_cast<const CLMBodyPart*>(element);
        // The comma precedes each part but the first, as in "text/plain:7:12,image/png:8:300".
        if (!summary.empty())
            summary += ',';
        summary += part->GetContentType().GetText();
        summary += ':' + std::to_string(part->GetId()) + ':' + std::to_string(part->GetLength());
    }
    list.EndIteration();
    output.Assign(summary.c_str());
    // Each part contributes at least its two colons, so an empty summary can only mean an empty
    // list.
    return summary.empty() ? 0 : 1;
}

CLMBodyPart* FindBodyPart(CLinkedList& list, uint64_t id)
{
    for (void* element = list.GetFirst(); element != nullptr; element = list.GetNext()) {
        auto* part = static_cast<CLMBodyPart*>(element);
        if (part->GetId() == id) {
            list.EndIteration();
            return part;
        }
    }
    list.EndIteration();
    return nullptr;
}

CLMBodyPart* GetBodyPartAt(CLinkedList& list, int32_t index)
{
    if (index < 0 || index >= list.GetCount())
        return nullptr;
    return static_cast<CLMBodyPart*>(list.GetAt(index));
}

} // namespace ZHSIP
