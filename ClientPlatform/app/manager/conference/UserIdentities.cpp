/*
 * Edits and searches a list of user identities, in which SetIdentity keeps one entry per type as
 * long as it is the only writer.
 */
#include "manager/conference/UserIdentities.h"

namespace Control {

void SetIdentity(Utils::CArray<CUserIdentity>& identities, int32_t type, const Utils::CStringW& text)
{
    // The first entry of the type is overwritten in place; one is appended only if none exists.
    for (unsigned index = 0; index < identities.GetCount(); ++index) {
        CUserIdentity* identity = identities.GetAt(static_cast<int>(index));
        if (identity->type == type) {
            identity->identity = text;
            return;
        }
    }
    CUserIdentity added;
    added.type = type;
    added.identity = text;
    identities.Add(added);
}

bool ContainsIdentity(const Utils::CArray<CUserIdentity>& identities, const Utils::CStringW& text)
{
    // Compares the text exactly and ignores the type.
    for (unsigned index = 0; index < identities.GetCount(); ++index)
        if (identities.GetAt(static_cast<int>(index))->identity == text)
            return true;
    return false;
}

} // namespace Control
