// The handle and number matchers over small caches.
#include "manager/contact/ContactMatching.h"
#include "manager/contact/tests/ContactTestKit.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using ContactTest::Narrow;

// One cache entry as a table row; only the fields the matchers' cases vary are here, and an entry
// may have no numbers at all.
struct SCached {
    const wchar_t* uri;
    const wchar_t* primary;
    std::vector<const wchar_t*> numbers;
};

Contacts::CContactCacheList MakeCache(const std::vector<SCached>& entries)
{
    Contacts::CContactCacheList cache;
    int32_t id = 1;
    for (const SCached& e : entries) {
        Contacts::CContactContainer entry;
        // Ids count from 1 while the tests expect positions counted from 0: bob, second in the
        // first case below, has id 2 and is expected as 1. A matcher that returned the id would
        // fail there.
        entry.id = id++;
        entry.source = L"qpr";
        entry.contact.URI = e.uri;
        entry.contact.primary = e.primary;
        for (const wchar_t* n : e.numbers)
            entry.contact.numberList.Add(ContactTest::Number(n));
        cache.Add(entry);
    }
    return cache;
}

struct SHandleCase {
    const char* what;
    std::vector<SCached> cache;
    const wchar_t* handle;
    // With 0 a number may also match by its ending; the same cache and handle with 1 expect -1.
    int32_t matchType;
    // The position in the cache, or -1 for no match.
    int expected;
};

TEST(ContactMatching, HandleMatcher)
{
    // Two rows pin how far the search must look. For 5551234 the first entry, 3035551234, already
    // ends with the handle, yet the second is expected, so a suffix match may not end the search
    // while an exact one can follow. For 123 in 123123 the first occurrence is at 0 and not at the
    // end, so the result is -1 although the number does end with 123.
    const std::vector<SHandleCase> cases = {
        {"URI is the user part", {{L"carol", L"", {}}, {L"bob", L"", {}}}, L"sip:bob@pbx", 0, 1},
        {"URI is user@host", {{L"bobby@h", L"", {}}, {L"bob@h", L"", {}}}, L"bob", 0, 1},
        {"user later in the URI needs the same primary",
         {{L"sip:bob@h", L"x", {}}, {L"sip:bob@h", L"sip:bob@pbx", {}}},
         L"sip:bob@pbx",
         0,
         1},
        {"an exact number beats an earlier suffix",
         {{L"a@h", L"", {L"3035551234"}}, {L"b@h", L"", {L"5551234"}}},
         L"5551234",
         0,
         1},
        {"7 digits end a formatted number", {{L"a@h", L"", {L"+1 (303) 555-1234"}}}, L"5551234", 0, 0},
        {"suffix only with MatchType 0", {{L"a@h", L"", {L"+1 (303) 555-1234"}}}, L"5551234", 1, -1},
        {"a stored number that ends the handle", {{L"a@h", L"", {L"1234"}}}, L"5551234", 0, 0},
        {"two digits are never a suffix", {{L"a@h", L"", {L"1234"}}}, L"34", 0, -1},
        {"a + handle is not numeric", {{L"a@h", L"", {L"+13035551234"}}}, L"+5551234", 0, -1},
        {"the first occurrence decides", {{L"a@h", L"", {L"123123"}}}, L"123", 0, -1},
        {"the empty handle", {{L"", L"", {L""}}}, L"", 0, -1},
        {"a handle without a user part", {{L"", L"", {}}}, L"@pbx", 0, -1},
    };
    for (const SHandleCase& c : cases) {
        const Contacts::CContactCacheList cache = MakeCache(c.cache);
        EXPECT_EQ(c.expected, Contacts::FindContactFromHandle(cache, c.handle, c.matchType)) << c.what;
    }
}

struct SNumberCase {
    const char* what;
    std::vector<SCached> cache;
    const wchar_t* number;
    int expected;
    // The caller's number after the call, expected whether or not an entry was found.
    const char* rewritten;
};

TEST(ContactMatching, NumberMatcherRewritesTheCallersNumber)
{
    // Dashes go from text as well as from digits, so ab-c becomes abc and finds the second entry,
    // but a dot stays: 1.2-3 becomes 1.23.
    const std::vector<SNumberCase> cases = {
        {"dashes go", {{L"a@h", L"", {L"5551234"}}}, L"555-1234", 0, "5551234"},
        {"digits end a formatted number", {{L"a@h", L"", {L"+1 (303) 555-1234"}}}, L"303-555-1234", 0, "3035551234"},
        {"rewritten without a match", {{L"a@h", L"", {L"999"}}}, L"12-34", -1, "1234"},
        {"a text number matches as it stands",
         {{
              L"a@h",
              L"",
              {L"xyz"},
          },
          {L"b@h", L"", {L"abc"}}},
         L"ab-c",
         1,
         "abc"},
        {"two digits are never a suffix", {{L"a@h", L"", {L"1234"}}}, L"34", -1, "34"},
        {"a longer stored number starting with it", {{L"a@h", L"", {L"12345"}}}, L"1234", -1, "1234"},
        {"no number in the cache leaves the digits", {{L"a@h", L"", {}}}, L"1.2-3", -1, "1.23"},
    };
    for (const SNumberCase& c : cases) {
        const Contacts::CContactCacheList cache = MakeCache(c.cache);
        // The matcher writes into its argument, so each case gets a string of its own, read back
        // only after the call.
        Utils::CStringW number = c.number;
        EXPECT_EQ(c.expected, Contacts::FindContactByNumber(cache, number)) << c.what;
        EXPECT_EQ(c.rewritten, Narrow(number)) << c.what;
    }
}

} // namespace
