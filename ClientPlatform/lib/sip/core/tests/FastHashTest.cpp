/*
 * Checks the hash of short names and the lookups built on it: a linear match over an array, a
 * table filled at run time and an index built at compile time. The expected values are computed by
 * hand or by a plain loop, so the hash formula itself is pinned. Table results use 0 for a miss,
 * which is why stored values start above 0, while array and index lookups use -1. Tables come from
 * Create and each test hands its own back to Destroy.
 */
#include "sip/core/FastHash.h"
#include "sip/core/FastHashTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace com { namespace qelto { namespace sip {
namespace {

TEST(FastHashTest, HashValuesAndMatching) {
    EXPECT_EQ(FastHash("a").getHash(), 97u);
    // One step is hash * 32 + character, so 97 * 32 + 98 = 3202; the shifted-in part is still 0
    // here.
    EXPECT_EQ(FastHash("ab").getHash(), 3202u);
    // The shift by 17 feeds high bits back in once the hash is long enough.
    uint32_t expected = 0;
    for (char c : std::string("content-length"))
        expected = ((expected << 5) + static_cast<uint32_t>(c)) ^ (expected >> 17);
    EXPECT_EQ(FastHash("content-length").getHash(), expected);

    // The buffer folds to lower case before hashing, so mixed-case input gives the hash of the
    // lower-case name.
    FastHashBuffer folded("Content-Length");
    EXPECT_STREQ(folded.getText(), "content-length");
    EXPECT_EQ(folded.getHash(), expected);

    const FastHash table[] = {FastHash("udp"), FastHash("tcp"), FastHash("tls")};
    EXPECT_EQ(FastHash("tls").Match(table, 3), 2);
    EXPECT_EQ(FastHash("sctp").Match(table, 3), -1);
    // The length bounds the run, so the x behind "tcp" takes no part in the comparison.
    EXPECT_TRUE(FastHash("tcp").isEqual(SubStr("tcpx", 3)));
    // An empty hash equals nothing, not even another empty one.
    EXPECT_FALSE(FastHash().isEqual(FastHash()));
}

TEST(FastHashTest, BufferHoldsAt53Characters) {
    FastHashBuffer buffer;
    EXPECT_EQ(buffer.setText(std::string(53, 'n').c_str()), 1);
    EXPECT_EQ(buffer.getLength(), 53);
    // A text that is too long is refused whole, and the 53 characters set before stay in place.
    EXPECT_EQ(buffer.setText(std::string(54, 'n').c_str()), 0);
    EXPECT_EQ(buffer.getLength(), 53);
    EXPECT_EQ(buffer.addChar('x'), 0);

    FastHashBuffer copy(buffer);
    EXPECT_EQ(copy.getText(), copy.getBuffer());  // the copy names its own text
    EXPECT_TRUE(copy.isEqual(buffer));
}

TEST(FastHashTest, TableLimitsDuplicatesAndReuse) {
    FastHashTable* table = FastHashTable::Create(16);
    ASSERT_NE(table, nullptr);
    std::vector<std::string> names;
    for (int i = 0; i < 16; ++i)
        names.push_back("name" + std::to_string(i));
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(table->Add(names[i].c_str(), static_cast<uint16_t>(100 + i)), 1) << i;
    EXPECT_EQ(table->Add(names[15].c_str(), 115), 0);  // entry 0 is reserved
    EXPECT_EQ(table->getCount(), 15u);
    // A duplicate is refused and does not overwrite: the loop below still finds 103 for name3.
    EXPECT_EQ(table->Add(names[3].c_str(), 1), 0);
    EXPECT_EQ(table->Add("", 1), 0);
    EXPECT_EQ(table->Add(nullptr, 1), 0);
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(table->Find(names[i].c_str()), 100 + i);
    EXPECT_EQ(table->Find("never"), 0);
    // A name longer than the 53 characters a FastHashBuffer holds counts as not found.
    EXPECT_EQ(table->Find(std::string(60, 'n').c_str()), 0);

    EXPECT_EQ(table->Remove(names[4].c_str()), 104);
    EXPECT_EQ(table->Find(names[4].c_str()), 0);
    EXPECT_EQ(table->Remove(names[4].c_str()), 0);
    EXPECT_EQ(table->Add(names[15].c_str(), 115), 1);  // the freed entry
    EXPECT_EQ(table->Find(names[15].c_str()), 115);

    char line[64];
    EXPECT_EQ(table->Dump(line, sizeof(line), 0), 1);
    EXPECT_STREQ(line, "1,100,name0");
    char small[5];
    // Five bytes take four characters and the terminator; the cut line still returns 1.
    EXPECT_EQ(table->Dump(small, sizeof(small), 0), 1);
    EXPECT_STREQ(small, "1,10");
    EXPECT_EQ(table->Dump(line, sizeof(line), 15), 0);
    FastHashTable::Destroy(table);
}

TEST(FastHashTest, NamesWithEqualHashesAreAllFound) {
    // "Ab" and "BB" hash alike (65*32+98 == 66*32+66).
    ASSERT_EQ(FastHash("Ab").getHash(), FastHash("BB").getHash());
    // Each name gets its position as its value, so position 0 holds a name whose result reads the
    // same as a miss.
    const char* const names[] = {"unknown", "Ab", "BB", "other"};
    FastHashTable* table = FastHashTable::Create(8, names, 4);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->Find("Ab"), 1);
    EXPECT_EQ(table->Find("BB"), 2);
    EXPECT_EQ(table->Find("other"), 3);
    // Only the searched text is folded, not the stored names, so this finds names that were added
    // in lower case.
    EXPECT_EQ(table->FindNoCase("OTHER"), 3);
    EXPECT_EQ(table->FindNoCase("ab"), 0);  // added with upper case
    EXPECT_EQ(table->Add("Ab", 9), 0);
    // Both names share one bucket; removing one must leave the other reachable.
    EXPECT_EQ(table->Remove("BB"), 2);
    EXPECT_EQ(table->Find("Ab"), 1);
    FastHashTable::Destroy(table);
}

// Names by hash in a constant index, as Match finds them in the table.
constexpr FastHash kIndexed[] = {FastHash("none"), FastHash("Ab"),   FastHash("BB"),
                                 FastHash("dvi4"), FastHash("dvi4"), FastHash("tail")};
// The range runs from 1 up to but not including 5, which leaves out "none" and "tail".
constexpr FastHashIndex<16> kIndex(kIndexed, 1, 5);

TEST(FastHashTest, ConstantIndexFindsWhatMatchFinds) {
    for (const char* name : {"Ab", "BB", "dvi4"})
        EXPECT_EQ(kIndex.find(FastHash(name)), FastHash(name).Match(kIndexed + 1, 4) + 1) << name;
    EXPECT_EQ(kIndex.find(FastHash("dvi4")), 3);  // the first of equal names
    EXPECT_EQ(kIndex.find(FastHash("none")), -1);  // outside the indexed range
    EXPECT_EQ(kIndex.find(FastHash("tail")), -1);
    EXPECT_EQ(kIndex.find(FastHash("ab")), -1);    // exact case
    // A run inside a longer text, as the scanner hands it over.
    EXPECT_EQ(kIndex.find("BBx", 2), 2);
    // Neither a prefix of an indexed name nor a longer text that begins with one may match.
    EXPECT_EQ(kIndex.find("dvi", 3), -1);
    EXPECT_EQ(kIndex.find("dvi4x", 5), -1);
    EXPECT_EQ(kIndex.find(nullptr, 0), -1);
}

TEST(FastHashTest, BucketMaskBySize) {
    // The mask is the bucket count less one. Buckets double each time the capacity passes 64, 256,
    // 1024 and 4096, so 65 moves from 16 buckets to 32.
    const struct {
        uint32_t capacity;
        uint32_t mask;
    } cases[] = {{1, 15}, {64, 15}, {65, 31}, {256, 31}, {257, 63}, {1024, 63}, {1025, 127}, {4096, 127}, {4097, 255}};
    for (const auto& c : cases)
        EXPECT_EQ(FastHashTable::ComputeHeadSize(c.capacity), c.mask) << c.capacity;
    EXPECT_EQ(FastHashTable::Create(0), nullptr);
    EXPECT_EQ(FastHashTable::Create(FastHashTable::kMaxCapacity + 1), nullptr);
}

} // namespace
}}} // namespace com::qelto::sip
