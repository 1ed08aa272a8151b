/*
 * Finds the cache position of the contact that belongs to a handle or a dialled number, by linear
 * scans over the cache. The handle matcher makes two passes, URIs first and stored numbers second,
 * and holds a weaker suffix hit back until no exact one has turned up. The number matcher makes a
 * single pass and takes the first hit of either strength. Both work on references into the given
 * list, so it must not change while they run.
 */
#include "manager/contact/ContactMatching.h"

#include "core/base/URI.h"

#include <cstdlib>

namespace Contacts {

Utils::CStringW DigitsOnly(const Utils::CStringW& text)
{
    Utils::CStringW digits;
    for (int i = 0; i < text.GetLength(); ++i) {
        const wchar_t ch = text.GetAt(i);
        if (ch >= L'0' && ch <= L'9')
            digits.AppendChar(ch);
    }
    return digits;
}

namespace {

// Position of `needle` in `haystack`; -1 when either is empty.
int PositionIn(const Utils::CStringW& haystack, const Utils::CStringW& needle)
{
    if (haystack.IsEmpty() || needle.IsEmpty())
        return -1;
    return haystack.Find(needle);
}

} // namespace

int FindContactFromHandle(const CContactCacheList& cache, const Utils::CStringW& handle, int32_t matchType)
{
    if (handle.IsEmpty())
        return -1;
    const Utils::CStringW user = Utils::CURI(handle).GetUser();
    const int length = user.GetLength();
    if (length == 0)
        return -1;
    const bool numeric = user.IsNumeric();
    const int count = static_cast<int>(cache.GetCount());

    for (int i = 0; i < count; ++i) {
        const CContact& contact = cache.GetAt(i)->contact;
        const int p = PositionIn(contact.URI, user);
        // The user part must end where the URI ends or at its "@": "4711" matches "4711" and
        // "4711@host", but not "47110@host", whose "@" is at 5.
        if (p == 0 && (contact.URI.GetLength() == length || contact.URI.Find(L'@') == length))
            return i;
        if (p > 0 && contact.primary == handle)
            return i;
    }

    int suffixCandidate = -1;
    for (int i = 0; i < count; ++i) {
        const Utils::CArray<CContactNumber>& numbers = cache.GetAt(i)->contact.numberList;
        for (unsigned n = 0; n < numbers.GetCount(); ++n) {
            const Utils::CStringW& data = numbers.GetAt(static_cast<int>(n))->data;
            const Utils::CStringW stored = numeric ? DigitsOnly(data) : data;
            // The shorter string is sought in the longer one: user "15554567" holds stored "4567"
            // at 4, and 4 = |4 - 8| marks a suffix.
            const int p = stored.GetLength() < length ? PositionIn(user, stored) : PositionIn(stored, user);
            if (p < 0)
                continue;
            if (p == 0 && Utils::CURI(stored).GetUser().GetLength() == length)
                return i;
            if (suffixCandidate < 0 && matchType == 0 && numeric && length > 2 &&
                p == std::abs(stored.GetLength() - length))
                suffixCandidate = i;
        }
    }
    return suffixCandidate;
}

int FindContactByNumber(const CContactCacheList& cache, Utils::CStringW& number)
{
    number.Remove(L'-');
    if (number.IsEmpty())
        return -1;
    const bool numeric = number.IsNumeric();
    bool reduced = false;
    const int count = static_cast<int>(cache.GetCount());
    for (int i = 0; i < count; ++i) {
        const Utils::CArray<CContactNumber>& numbers = cache.GetAt(i)->contact.numberList;
        for (unsigned n = 0; n < numbers.GetCount(); ++n) {
            // Reduced once, at the first stored number; with no numbers in the cache the caller's
            // text loses its dashes and nothing more.
            if (numeric && !reduced) {
                number = DigitsOnly(number);
                reduced = true;
            }
            const int length = number.GetLength();
            const Utils::CStringW& data = numbers.GetAt(static_cast<int>(n))->data;
            const Utils::CStringW stored = numeric ? DigitsOnly(data) : data;
            const int p = PositionIn(stored, number);
            if (p < 0)
                continue;
            // An earlier suffix hit wins over a later equal number: "4567" stops at stored
            // "15554567", as 4 == 8 - 4.
            if ((p == 0 && stored.GetLength() == length) || (numeric && length > 2 && p == stored.GetLength() - length))
                return i;
        }
    }
    return -1;
}

} // namespace Contacts
