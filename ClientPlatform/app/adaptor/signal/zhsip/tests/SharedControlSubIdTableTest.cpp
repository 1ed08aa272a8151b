/*
 * Feeds message bodies to a table that maps SIP URIs to subscription ids and compares what it
 * holds with what is expected. Bodies go in through UpdateFromBody, which adds to the entries of
 * earlier bodies. The results come back through Snapshot, turned into UTF-8 pairs by
 * SubIdTableContent, or through Find for a single URI. The expected entries are written by hand,
 * or computed with a regular expression over random bodies. The last test reads the table while a
 * second thread writes it.
 */
#include "adaptor/signal/zhsip/SharedControlSubIdTable.h"

#include "core/regex/Regex.h"
#include "testing/LogCapture.h"
#include "testing/TestText.h"

#include <gtest/gtest.h>

#include <atomic>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr char kSubIdTableExpression[] = "<uri>(sips?:[^:]+:[^;]+);.*?subid_ipcs=(\\d+)</uri>";

using SubIdEntries = std::vector<std::pair<std::string, std::string>>;

// The lists are compared in order, so expected entries must be sorted by URI. "sip:4002..." comes
// before "sips:4001..." even where the body has them the other way round, because ":" sorts before
// "s".
SubIdEntries SubIdTableContent(const CSharedControlSubIdTable& table)
{
    SubIdEntries entries;
    for (const auto& [uri, subscriptionId] : table.Snapshot())
        entries.emplace_back(TestText::Utf8(uri), TestText::Utf8(subscriptionId));
    return entries;
}

struct SSubIdBodyRow {
    const char* what;
    const char* body;
    SubIdEntries expected;
};

} // namespace

TEST(SharedControlSubIdTableTest, ReadsEveryUriElementOfABody)
{
    const SSubIdBodyRow rows[] = {
        {"one element",
         "<list><uri>sip:4001@pbx.test:5060;transport=tcp;subid_ipcs=17</uri></list>",
         {{"sip:4001@pbx.test:5060", "17"}}},
        {"sips and two elements",
         "<uri>sips:4001@pbx.test:5061;subid_ipcs=1</uri>\r\n<uri>sip:4002@pbx.test:5060;x=y;subid_ipcs=22</uri>",
         {{"sip:4002@pbx.test:5060", "22"}, {"sips:4001@pbx.test:5061", "1"}}},
        {"the later element for one URI wins",
         "<uri>sip:4001@pbx.test:5060;subid_ipcs=5</uri><uri>sip:4001@pbx.test:5060;subid_ipcs=6</uri>",
         {{"sip:4001@pbx.test:5060", "6"}}},
        {"a UTF-8 user keeps its characters",
         "<uri>sip:j\xc3\xb6rg@pbx.test:5060;subid_ipcs=9</uri>",
         {{"sip:j\xc3\xb6rg@pbx.test:5060", "9"}}},
        {"no subscription id", "<uri>sip:4001@pbx.test:5060;transport=tcp</uri>", {}},
        {"not a digit", "<uri>sip:4001@pbx.test:5060;subid_ipcs=x</uri>", {}},
        {"other scheme", "<uri>tel:4001@pbx.test:5060;subid_ipcs=3</uri>", {}},
        {"element broken over two lines", "<uri>sip:4001@pbx.test:5060;\nsubid_ipcs=3</uri>", {}},
        {"empty body", "", {}},
    };
    for (const SSubIdBodyRow& row : rows) {
        // A new table for each row, since entries stay from one body to the next and would show up
        // in the following rows.
        CSharedControlSubIdTable table;
        table.UpdateFromBody(TestText::Wide(row.body));
        EXPECT_EQ(SubIdTableContent(table), row.expected) << row.what;
    }
}

TEST(SharedControlSubIdTableTest, GrowsAcrossBodiesAndLogsEveryEntry)
{
    LogCapture log;
    CSharedControlSubIdTable table;
    table.UpdateFromBody(L"<uri>sip:a@h:5060;subid_ipcs=1</uri><uri>sip:b@h:5060;subid_ipcs=2</uri>");
    table.UpdateFromBody(L"<uri>sip:a@h:5060;subid_ipcs=3</uri>");
    // A body without a matching element removes nothing: both URIs are still there below, "a" with
    // its newer id 3 and "b" with the 2 of the first body.
    table.UpdateFromBody(L"<presence/>");

    EXPECT_EQ(SubIdTableContent(table), (SubIdEntries{{"sip:a@h:5060", "3"}, {"sip:b@h:5060", "2"}}));
    Utils::CStringW id;
    ASSERT_TRUE(table.Find(L"sip:b@h:5060", id));
    EXPECT_EQ(TestText::Str(id), L"2");
    EXPECT_FALSE(table.Find(L"sip:c@h:5060", id));
    // The second body logs both entries again; a body without a match logs nothing.
    EXPECT_EQ(TestText::CountOf(log.Text(), "Shared Control New: Key [sip:b@h:5060]"), 2u);
    EXPECT_EQ(TestText::CountOf(log.Text(), "Shared Control New: Value [3]"), 1u);
}

TEST(SharedControlSubIdTableTest, FindsWhatTheExpressionFinds)
{
    // The same expression through PCRE2, whose "." stops at CR and LF as
    // the table's does, over bodies of a few well-formed elements with
    // random pieces dropped, replaced or added: the table must end up with
    // the entries the expression gives.
    Regex::CRegex reference(Utils::CStringA(("(*ANYCRLF)" + std::string(kSubIdTableExpression)).c_str()));
    ASSERT_TRUE(reference.IsValid());
    const char* const element[] = {"<uri>", "sip", "s",    ":",           "a@h", ":",
                                   "5060",  ";",   "t=x;", "subid_ipcs=", "7",   "</uri>"};
    const char* const noise[] = {"<uri>sip:", "<uri>", ":", ";", "\n", "\r", "subid_ipcs=", "42", "</uri>", "x"};
    // The fixed seed repeats the same bodies on each run with the same standard library, so a body
    // that fails can be met again.
    std::mt19937 random(20261218);
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<size_t> anyNoise(0, std::size(noise) - 1);
    std::uniform_int_distribution<int> elements(1, 4);
    for (int round = 0; round < 5000; ++round) {
        std::string body;
        for (int e = elements(random); e > 0; --e) {
            for (const char* piece : element) {
                // One roll decides both steps: 0 to 3 replaces the piece by noise, 4 to 7 drops
                // it, 8 to 91 keeps it as it is, and 92 to 99 keeps it and adds noise after it.
                const int roll = percent(random);
                if (roll >= 8)
                    body += piece; // else dropped
                if (roll < 4 || roll >= 92)
                    body += noise[anyNoise(random)];
            }
        }
        SubIdEntries expected;
        // The map gives the two properties the table must have: a later match for a URI replaces
        // the earlier one, and the entries come out sorted by URI.
        std::map<std::string, std::string> byUri;
        Regex::CMatch match;
        // The search goes on where the last match ended. A match is at least "<uri>" long, so the
        // position grows and the loop ends. Group 0 is the first capture here, not the whole
        // match.
        for (int32_t at = 0; reference.Match(match, Utils::CStringA(body.c_str()), at).IsMatched(); at = match.GetEnd())
            byUri[TestText::Utf8(*match.GetGroups().GetAt(0))] = TestText::Utf8(*match.GetGroups().GetAt(1));
        expected.assign(byUri.begin(), byUri.end());

        CSharedControlSubIdTable table;
        table.UpdateFromBody(TestText::Wide(body));
        ASSERT_EQ(SubIdTableContent(table), expected) << body;
    }
}

TEST(SharedControlSubIdTableTest, ALineOfUnclosedElementsStaysCheap)
{
    // Every "<uri>sip:a:b;" start would scan the rest of the line for
    // "subid_ipcs=": a backtracking engine needs minutes for this megabyte,
    // and its match limit, counted per start, never trips. The table reads
    // it in one pass and still finds the element on the next line.
    std::wstring body;
    // 75000 times 14 characters make a first line of 1050000 characters without any "subid_ipcs=".
    for (int i = 0; i < 75000; ++i)
        body += L"<uri>sip:a:b;x";
    body += L"\n<uri>sip:z@h:5060;subid_ipcs=4</uri>";
    CSharedControlSubIdTable table;
    table.UpdateFromBody(Utils::CStringW(body.c_str(), static_cast<int>(body.size())));
    EXPECT_EQ(SubIdTableContent(table), (SubIdEntries{{"sip:z@h:5060", "4"}}));
}

TEST(SharedControlSubIdTableTest, ReadersGetACopyWhileTheTableIsWritten)
{
    CSharedControlSubIdTable table;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        // The 200 bodies go round 20 URIs, ten times each. The last round, i from 180 to 199,
        // leaves "sip:19@h:5060" with 199.
        for (int i = 0; i < 200; ++i) {
            Utils::CStringW body;
            body.Format(L"<uri>sip:%d@h:5060;subid_ipcs=%d</uri>", i % 20, i);
            table.UpdateFromBody(body);
        }
        done = true;
    });
    size_t largest = 0;
    while (!done) {
        const CSharedControlSubIdTable::Entries copy = table.Snapshot();
        EXPECT_GE(copy.size(), largest); // the table never shrinks
        largest = copy.size();
        Utils::CStringW id;
        table.Find(L"sip:3@h:5060", id);
    }
    // The thread must be joined before its std::thread is destroyed, or the program terminates.
    writer.join();
    EXPECT_EQ(table.Snapshot().size(), 20u);
    Utils::CStringW id;
    ASSERT_TRUE(table.Find(L"sip:19@h:5060", id));
    EXPECT_EQ(TestText::Str(id), L"199");
}
