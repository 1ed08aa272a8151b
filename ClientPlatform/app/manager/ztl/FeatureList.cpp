// Control::CBaseFeatureList: the lookups and the list maintenance.
#include "manager/ztl/FeatureList.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

namespace Control {
namespace {

constexpr int kListLog = Utils::LOG_CAT_ZTL;

// Types that FindPublication looks up by type alone: it takes the first entry of the type, so a
// second entry of the same type would never be reached that way.
bool IsSingleInstancePubType(const Utils::CStringW& type)
{
    return type == L"work-code" || type == L"logout-ovr" || type == L"after-call" || type == L"auto-in" ||
           type == L"manual-in";
}

// Types that can stand in the list once per address, so the lookup needs both: with "q-calls" held
// for two addresses, the type alone would give whichever comes first.
bool IsAddressedPubType(const Utils::CStringW& type)
{
    return type == L"assist" || type == L"stroke-cnt" || type == L"q-calls";
}

} // namespace

// Walks the list from the front and stops at the first entry the predicate accepts. The pointer
// leads to the list's own entry, not to a copy: a caller can change the entry through it although
// the method is const, and must drop it once the entry is removed.
template <class Match>
CBaseFeature* CBaseFeatureList::FindIf(Match match) const
{
    for (unsigned i = 0; i < m_items.GetCount(); ++i) {
        CBaseFeature* feature = m_items.GetAt(static_cast<int>(i));
        if (match(*feature))
            return feature;
    }
    return nullptr;
}

CBaseFeature* CBaseFeatureList::FindByName(const Utils::CStringW& name) const
{
    return FindIf([&](const CBaseFeature& f) { return f.fnu == name; });
}

// Needed where a name occurs more than once: FindByName would give the first such entry whatever
// its address.
CBaseFeature* CBaseFeatureList::FindByNameAndAddress(const Utils::CStringW& name, const Utils::CStringW& address) const
{
    return FindIf([&](const CBaseFeature& f) { return f.fnu == name && f.address == address; });
}

CBaseFeature* CBaseFeatureList::FindByLocation(int32_t location) const
{
    return FindIf([&](const CBaseFeature& f) { return f.location.Get() == location; });
}

CBaseFeature* CBaseFeatureList::FindBySessionId(int32_t sessionId) const
{
    return FindIf([&](const CBaseFeature& f) { return f.m_nSessionId == sessionId; });
}

CBaseFeature* CBaseFeatureList::FindByPubType(const Utils::CStringW& type) const
{
    return FindIf([&](const CBaseFeature& f) { return f.pubType.Get() == type; });
}

CBaseFeature* CBaseFeatureList::FindByPubTypeAndAddress(const Utils::CStringW& type,
                                                        const Utils::CStringW& address) const
{
    return FindIf([&](const CBaseFeature& f) { return f.pubType.Get() == type && f.address == address; });
}

// The type is tested as well because the reason code is a plain field of any entry; a matching
// code on another type must not count.
CBaseFeature* CBaseFeatureList::FindAuxWorkByReasonCode(const Utils::CStringW& code) const
{
    return FindIf([&](const CBaseFeature& f) {
        return f.pubType.Get() == L"aux-work" && f.m_Publish.requestedAux.reasonCode == code;
    });
}

CBaseFeature* CBaseFeatureList::FindByNameAndDestination(const Utils::CStringW& name,
                                                         const Utils::CStringW& destination) const
{
    return FindIf([&](const CBaseFeature& f) { return f.fnu == name && f.GetDestination() == destination; });
}

CBaseFeature* CBaseFeatureList::FindIntercom(const Utils::CStringW& name, const Utils::CStringW& group,
                                             const Utils::CStringW& dialCode) const
{
    return FindIf([&](const CBaseFeature& f) {
        return f.fnu == name && f.GetAttributeValue(L"qelto-zq-group") == group &&
               f.GetAttributeValue(L"qelto-zq-dial-code") == dialCode;
    });
}

CBaseFeature* CBaseFeatureList::FindByNameAndGroup(const Utils::CStringW& name, const Utils::CStringW& group) const
{
    return FindIf(
        [&](const CBaseFeature& f) { return f.fnu == name && f.GetAttributeValue(L"qelto-zq-group") == group; });
}

// The test for an empty address keeps an empty argument from matching a source 1 feature that has
// no address yet.
CBaseFeature* CBaseFeatureList::FindBySourceAddress(const Utils::CStringW& address) const
{
    return FindIf(
        [&](const CBaseFeature& f) { return f.featureSource == 1 && !f.address.IsEmpty() && f.address == address; });
}

// Object and format number form the key together, so the same object shown in two formats has two
// separate entries.
CBaseFeature* CBaseFeatureList::FindKivmetrDisplay(const Utils::CStringW& objectValue, int32_t formatNumber) const
{
    return FindIf([&](const CBaseFeature& f) {
        return f.pubType.Get() == L"kiv-display" && f.m_Publish.requestedKivmetr.objectValue == objectValue &&
               f.m_Publish.requestedKivmetr.formatNumber == formatNumber;
    });
}

// Picks the key by type. An "aux-work" publication is matched by its requested reason code,
// "auto-in" by type alone, "assist" by type and address, "kiv-display" by object and format. A
// type in none of these groups, such as "sip-sobsrv", gives null, so callers must be ready for
// that even when the list holds such an entry.
CBaseFeature* CBaseFeatureList::FindPublication(const CBaseFeature& publication) const
{
    const Utils::CStringW& type = publication.pubType.Get();
    if (type == L"aux-work")
        return FindAuxWorkByReasonCode(publication.m_Publish.requestedAux.reasonCode);
    if (IsSingleInstancePubType(type))
        return FindByPubType(type);
    if (IsAddressedPubType(type))
        return FindByPubTypeAndAddress(type, publication.address);
    if (type == L"kiv-display")
        return FindKivmetrDisplay(publication.m_Publish.requestedKivmetr.objectValue,
                                  publication.m_Publish.requestedKivmetr.formatNumber);
    return nullptr;
}

int CBaseFeatureList::FindFeatureIndex(const CBaseFeature& feature) const
{
    Utils::Log()->LogDebug(kListLog, L"FindFeatureIndex(): fnu= %ls.", feature.fnu.GetString());
    for (unsigned i = 0; i < m_items.GetCount(); ++i) {
        const CBaseFeature& entry = *m_items.GetAt(static_cast<int>(i));
        if (!entry.IsSameName(feature))
            continue;
        // The name "pub" is shared by all publications, so it does not tell them apart. Looking
        // for "auto-in" at location 5 passes over "auto-in" at 6 and "manual-in" at 5. Other names
        // match whatever their location.
        if (feature.fnu == L"pub" &&
            (entry.pubType.Get() != feature.pubType.Get() || entry.location.Get() != feature.location.Get()))
            continue;
        Utils::Log()->LogDebug(kListLog, L"Found feature(fnu= %ls, pub=%ls). Index= %d.", feature.fnu.GetString(),
                               feature.pubType.Get().GetString(), static_cast<int>(i));
        return static_cast<int>(i);
    }
    Utils::Log()->LogDebug(kListLog, L"Feature(fnu= %ls, pub=%ls) is not in the feature list.", feature.fnu.GetString(),
                           feature.pubType.Get().GetString());
    return -1;
}

// Compares name and address only. Two "pub" entries with the same address but different types are
// not told apart here, unlike in FindFeatureIndex.
int CBaseFeatureList::FindFeatureIndexByAddress(const CBaseFeature& feature) const
{
    Utils::Log()->LogDebug(kListLog, L"FindFeatureIndexByAddress(): fnu= %ls.", feature.fnu.GetString());
    for (unsigned i = 0; i < m_items.GetCount(); ++i) {
        const CBaseFeature& entry = *m_items.GetAt(static_cast<int>(i));
        if (entry.IsSameName(feature) && entry.address == feature.address) {
            Utils::Log()->LogDebug(kListLog, L"Found feature(fnu= %ls), at Index= %d.", feature.fnu.GetString(),
                                   static_cast<int>(i));
            return static_cast<int>(i);
        }
    }
    Utils::Log()->LogDebug(kListLog, L"Feature(fnu= %ls) is not in the feature list.", feature.fnu.GetString());
    return -1;
}

int CBaseFeatureList::FindFeatureIndexByLocation(const CBaseFeature& feature) const
{
    Utils::Log()->LogDebug(kListLog, L"FindFeatureIndexByLocation(): fnu= %ls.", feature.fnu.GetString());
    for (unsigned i = 0; i < m_items.GetCount(); ++i) {
        const CBaseFeature& entry = *m_items.GetAt(static_cast<int>(i));
        // A feature whose location is not set matches the first entry of its name; once it is set,
        // the locations must be equal. The publication type plays no part.
        if (entry.IsSameName(feature) &&
            (!feature.location.IsSet() || entry.location.Get() == feature.location.Get())) {
            Utils::Log()->LogDebug(kListLog, L"Found feature(fnu= %ls). Index= %d.", feature.fnu.GetString(),
                                   static_cast<int>(i));
            return static_cast<int>(i);
        }
    }
    Utils::Log()->LogDebug(kListLog, L"Feature(fnu= %ls) is not in the feature list.", feature.fnu.GetString());
    return -1;
}

int CBaseFeatureList::CountByOrigin(int32_t origin) const
{
    int count = 0;
    for (unsigned i = 0; i < m_items.GetCount(); ++i)
        count += m_items.GetAt(static_cast<int>(i))->m_nOrigin == origin ? 1 : 0;
    return count;
}

void CBaseFeatureList::RemoveByOrigin(int32_t origin)
{
    // Runs from the end so that a removal shifts only entries already visited. Going forward over
    // two neighbours of the same origin, the second would slide into the freed index and be
    // skipped. The index is signed so that it can reach -1, which is also where an empty list
    // starts.
    for (int i = static_cast<int>(m_items.GetCount()) - 1; i >= 0; --i)
        if (m_items.GetAt(i)->m_nOrigin == origin)
            m_items.RemoveAt(i);
}

// Appends in list order and does not clear the array first, so a caller can gather several names
// into one array. Duplicate and empty addresses are kept.
void CBaseFeatureList::CollectAddresses(const Utils::CStringW& name, Utils::CArray<Utils::CStringW>& addresses) const
{
    for (unsigned i = 0; i < m_items.GetCount(); ++i)
        if (m_items.GetAt(static_cast<int>(i))->fnu == name)
            addresses.Add(m_items.GetAt(static_cast<int>(i))->address);
}

bool CBaseFeatureList::UpdateEntry(const CBaseFeature& feature)
{
    // These two names can be in the list several times with different addresses. An update for
    // "team" at 4001 must not land on the "team" entry at 4002 that may come first.
    const bool byAddress = feature.fnu == L"team" || feature.fnu == L"enhanced-call-forwarding";
    CBaseFeature* entry = byAddress ? FindByNameAndAddress(feature.fnu, feature.address) : FindByName(feature.fnu);
    if (!entry)
        return false;
    // Written onto the existing entry, so its place in the list and pointers to it stay as they
    // were. A feature without an entry is not added.
    entry->Assign(feature);
    return true;
}

} // namespace Control
