/*
 * Checks body part lists from adding to freeing: which bodies are taken, how parts are found by
 * index or id, what the summary says and when GetDetails fills the caller's record. A holder frees
 * a list even when a failed assertion leaves the test early; one test frees a list by hand to
 * search for its id afterwards.
 */
#include "sipua/support/BodyPartList.h"
#include "sipua/support/LinkedList.h"
#include "sipua/support/Str.h"

#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace ZHSIP;

namespace {

// A list that frees its parts when the test ends.
struct SBodyPartListHolder {
    // The holder must not be copied, since both copies would pass the same list to FreeBodyParts.
    CLinkedList* list = new CLinkedList;
    ~SBodyPartListHolder() { FreeBodyParts(list); }
};

// Clears the other fields, so any text found in the record later came from GetDetails. The size is
// the buffer's capacity on the way in and the body's size on the way out.
sLMAttachment EmptyAttachment(void* buffer, int32_t size)
{
    sLMAttachment record{};
    record.data = buffer;
    record.size = size;
    return record;
}

} // namespace

TEST(ZhsipBodyPart, AddRefusesEmptyBodies)
{
    SBodyPartListHolder parts;
    const char body[] = "hello";
    EXPECT_EQ(AddBodyPart(*parts.list, "  ", body, 5, nullptr, nullptr), 0);
    EXPECT_EQ(AddBodyPart(*parts.list, nullptr, body, 5, nullptr, nullptr), 0);
    EXPECT_EQ(AddBodyPart(*parts.list, "text/plain", nullptr, 5, nullptr, nullptr), 0);
    EXPECT_EQ(AddBodyPart(*parts.list, "text/plain", body, 0, nullptr, nullptr), 0);
    EXPECT_EQ(AddBodyPart(*parts.list, "text/plain", body, -1, nullptr, nullptr), 0);
    EXPECT_EQ(parts.list->GetCount(), 0);
    // Starts with a text to show that an empty list clears the summary instead of leaving it
    // alone.
    CStr summary("stale");
    EXPECT_EQ(GetBodyPartSummary(*parts.list, summary), 0);
    EXPECT_TRUE(summary.IsEmpty());
}

TEST(ZhsipBodyPart, SummaryFindAndIndex)
{
    SBodyPartListHolder parts;
    const std::string xml(120, 'x');
    ASSERT_EQ(AddBodyPart(*parts.list, "text/plain", "hello", 5, nullptr, nullptr), 1);
    ASSERT_EQ(AddBodyPart(*parts.list, "application/xml", xml.data(), 120, "boundary=b1", "boundary=b1"), 1);
    CLMBodyPart* first = GetBodyPartAt(*parts.list, 0);
    CLMBodyPart* second = GetBodyPartAt(*parts.list, 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Two parts have the indexes 0 and 1, so 2 and -1 are the nearest ones outside the range.
    EXPECT_EQ(GetBodyPartAt(*parts.list, 2), nullptr);
    EXPECT_EQ(GetBodyPartAt(*parts.list, -1), nullptr);

    CStr summary;
    EXPECT_EQ(GetBodyPartSummary(*parts.list, summary), 1);
    // Ids are given at run time, so the expected text is built from the parts themselves. Ids 7
    // and 8, say, would give "text/plain:7:5,application/xml:8:120".
    EXPECT_EQ(std::string(summary.GetText()), "text/plain:" + std::to_string(first->GetId()) +
                                                  ":5,application/xml:" + std::to_string(second->GetId()) + ":120");
    EXPECT_EQ(FindBodyPart(*parts.list, second->GetId()), second);
    EXPECT_EQ(FindBodyPart(*parts.list, first->GetId()), first);
    // Relies on 0 never being given to a part as its id.
    EXPECT_EQ(FindBodyPart(*parts.list, 0), nullptr);
}

// A part of a freed list is never found again, even when a new part takes
// the freed memory.
TEST(ZhsipBodyPart, IdOfFreedListIsNotFound)
{
    auto* old = new CLinkedList;
    AddBodyPart(*old, "text/plain", "a", 1, nullptr, nullptr);
    // Read before the list is freed, because the part must not be touched afterwards.
    const uint64_t oldId = GetBodyPartAt(*old, 0)->GetId();
    FreeBodyParts(old);

    SBodyPartListHolder current;
    AddBodyPart(*current.list, "text/plain", "b", 1, nullptr, nullptr);
    EXPECT_EQ(FindBodyPart(*current.list, oldId), nullptr);
    EXPECT_NE(GetBodyPartAt(*current.list, 0)->GetId(), oldId);
}

TEST(ZhsipBodyPart, GetDetails)
{
    SBodyPartListHolder parts;
    // The body holds the bytes 0 to 119. As the first is zero, a copy that treated the body as
    // terminated text would fail the comparison below.
    std::string body(120, '\0');
    for (size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<char>(i);
    AddBodyPart(*parts.list, "application/xml", body.data(), 120, "boundary=b1", "   ");
    const CLMBodyPart* part = GetBodyPartAt(*parts.list, 0);

    // Ten bytes cannot hold 120: the call reports the needed size and leaves the buffer alone.
    std::vector<char> small(10, '#');
    sLMAttachment record = EmptyAttachment(small.data(), 10);
    EXPECT_EQ(part->GetDetails(record), 0);
    EXPECT_EQ(record.size, 120);
    EXPECT_EQ(std::count(small.begin(), small.end(), '#'), 10);

    std::vector<char> buffer(120, '#');
    // Only the buffer is replaced, since the refused call already set the size to 120. A caller
    // can thus ask for the size first and fetch the body second.
    record.data = buffer.data();
    EXPECT_EQ(part->GetDetails(record), 1);
    EXPECT_EQ(record.size, 120);
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), body);
    EXPECT_STREQ(record.contentType, "application/xml");
    EXPECT_STREQ(record.parameterText, "boundary=b1");
    EXPECT_STREQ(record.secondParameterText, ""); // blank
}

TEST(ZhsipBodyPart, GetDetailsRefusesOversizeTextsAndMissingBuffer)
{
    LogCapture log;
    SBodyPartListHolder parts;
    // The limit lies between these two lengths: 127 characters are accepted, 128 refused. The
    // first part below has an oversize parameter text, the second an oversize content type.
    const std::string fits(127, 't');
    const std::string oversize(128, 't');
    AddBodyPart(*parts.list, fits.c_str(), "abc", 3, oversize.c_str(), nullptr);
    AddBodyPart(*parts.list, oversize.c_str(), "abc", 3, nullptr, nullptr);

    for (int32_t index = 0; index < 2; ++index) {
        char buffer[3] = {'#', '#', '#'};
        sLMAttachment record = EmptyAttachment(buffer, 3);
        EXPECT_EQ(GetBodyPartAt(*parts.list, index)->GetDetails(record), 0) << index;
        EXPECT_EQ(record.size, 3) << index;
        // A refused text must also keep the body from being copied, although the three bytes would
        // fit.
        EXPECT_EQ(std::string(buffer, 3), "###") << index;
    }
    EXPECT_TRUE(log.Contains("GetDetails: line "));
    EXPECT_TRUE(log.Contains(" oversize"));

    SBodyPartListHolder plain;
    AddBodyPart(*plain.list, fits.c_str(), "abc", 3, nullptr, nullptr);
    // A missing buffer gives 0 as well, yet the content type is filled in, so a result of 0 does
    // not mean an untouched record.
    sLMAttachment record = EmptyAttachment(nullptr, 3);
    EXPECT_EQ(GetBodyPartAt(*plain.list, 0)->GetDetails(record), 0);
    EXPECT_STREQ(record.contentType, fits.c_str());
    EXPECT_TRUE(log.Contains("GetDetails: no buffer for 3 bytes"));
}

TEST(ZhsipBodyPart, IdsUniqueAcrossThreads)
{
    constexpr int kThreads = 8;
    constexpr int kPartsPerThread = 500;
    // Sized before the threads start, so each thread appends only to its own element and no lock
    // is needed.
    std::vector<std::vector<uint64_t>> ids(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The index is captured by value because the loop goes on changing it while the threads
        // run.
        threads.emplace_back([&ids, t] {
            SBodyPartListHolder parts;
            for (int i = 0; i < kPartsPerThread; ++i)
                AddBodyPart(*parts.list, "text/plain", "x", 1, nullptr, nullptr);
            for (int i = 0; i < kPartsPerThread; ++i)
                ids[t].push_back(GetBodyPartAt(*parts.list, i)->GetId());
        });
    }
    // All threads must have ended before their id lists are read.
    for (std::thread& thread : threads)
        thread.join();
    std::set<uint64_t> unique;
    for (const std::vector<uint64_t>& some : ids)
        unique.insert(some.begin(), some.end());
    // A set drops duplicates, so one repeated id would leave fewer than 8 * 500 = 4000 entries.
    EXPECT_EQ(unique.size(), static_cast<size_t>(kThreads * kPartsPerThread));
}
