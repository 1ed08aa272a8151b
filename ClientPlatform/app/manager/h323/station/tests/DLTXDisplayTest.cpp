/*
 * Feeds raw byte sequences to the station display and checks the rows, the cursor and the messages
 * that come out. Text goes in through Write, and the screen is read back as rows of 80 columns.
 * Screen and cursor carry over from one Write to the next within a test, so the order of the
 * writes matters.
 */
#include "manager/h323/station/DLTXDisplay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace H323Control;

class DLTXDisplayTest : public ::testing::Test {
protected:
    void Write(const std::vector<uint8_t>& text, bool utf8 = false)
    {
        CLoadPrimaryDisplayBuffer message;
        message.utf8 = utf8;
        m_display.ParseDisplayText(message, text.data(), static_cast<int>(text.size()),
                                   [this](CDLTXMessage& m) { m_delivered.push_back(m.GetType()); });
    }
    std::wstring Row(int row) const { return m_display.Row(row).GetString(); }
    std::pair<int, int> Cursor() const { return {m_display.CursorRow(), m_display.CursorColumn()}; }

    CDLTXDisplay m_display;
    std::vector<int> m_delivered;
};

TEST_F(DLTXDisplayTest, CursorSequencesPlaceTheCursor)
{
    // The numbers in a sequence are raw byte values, not ASCII digits. Row 5 is brought down to 3,
    // an absent row or column counts as 0, and a refused column voids the row with it: 2 and 0x28
    // give (0, 0).
    struct Case {
        std::vector<uint8_t> sequence;
        std::pair<int, int> cursor;
    };
    const Case cases[] = {
        {{0x1B, '[', 5, ';', 'H'}, {3, 0}},       {{0x1B, '[', 1, ';', 'H'}, {1, 0}},
        {{0x1B, '[', ';', 'H'}, {0, 0}},          {{0x1B, '[', 2, ';', 0x27, 'H'}, {2, 0x27}},
        {{0x1B, '[', 2, ';', 0x28, 'H'}, {0, 0}}, // columns from 40 on are not taken
    };
    for (const Case& c : cases) {
        m_display.SetCursor(0, 0);
        Write(c.sequence);
        EXPECT_EQ(c.cursor, Cursor()) << int(c.sequence[2]);
        EXPECT_TRUE(m_display.IsCursorSet());
    }
}

TEST_F(DLTXDisplayTest, TextWrapsFromRowToRow)
{
    Write({0x1B, '[', 1, ';', 'H'});
    // 80 characters leave the cursor at column 80. The wrap waits for the next character, so 'b'
    // opens row 2 and the cursor ends at (2, 1).
    std::vector<uint8_t> text(80, 'a');
    text.push_back('b');
    Write(text);
    EXPECT_EQ(std::wstring(80, L'a'), Row(1));
    EXPECT_EQ(L'b', Row(2)[0]);
    EXPECT_EQ((std::pair<int, int>{2, 1}), Cursor());
    // From row 2 the text goes on at row 0; on row 3 it stays in the last column.
    m_display.SetCursor(2, 79);
    Write({'c', 'd'});
    EXPECT_EQ(L'c', Row(2)[79]);
    EXPECT_EQ(L'd', Row(0)[0]);
    m_display.SetCursor(3, 79);
    Write({'e', 'f'});
    EXPECT_EQ(L'f', Row(3)[79]);
}

TEST_F(DLTXDisplayTest, EraseSequencesNeedASetCursor)
{
    // These fill rows 0 to 2 without a cursor sequence, so the erase that follows changes nothing.
    Write(std::vector<uint8_t>(240, 'x'));
    Write({0x1B, '[', 0, 'K'});
    EXPECT_EQ(std::wstring(80, L'x'), Row(0));
    Write({0x1B, '[', 2, ';', 10, 'H', 0x1B, '[', 0, 'K'});
    EXPECT_EQ(std::wstring(10, L'x') + std::wstring(70, L' '), Row(2));
    // Kind 1 blanks up to and including the cursor, so column 5 gives six blanks, and it returns
    // the cursor to column 0.
    Write({0x1B, '[', 0, ';', 5, 'H', 0x1B, '[', 1, 'K'});
    EXPECT_EQ(std::wstring(6, L' ') + std::wstring(74, L'x'), Row(0));
    EXPECT_EQ(0, m_display.CursorColumn());
    Write({0x1B, '[', 0, ';', 'H', 0x1B, '[', 2, 'K'});
    EXPECT_EQ(std::wstring(80, L' '), Row(0));
    EXPECT_EQ(std::wstring(80, L' '), Row(1));
    // With the cursor past the row's end, erasing to it stays in the row.
    Write({0x1B, '[', 1, ';', 'H'});
    Write(std::vector<uint8_t>(80, 'y'));
    // The w wraps into row 2 as a marker: it would vanish if the erase ran on past column 79.
    Write({'w', 0x1B, '[', 1, ';', 'H'});
    Write(std::vector<uint8_t>(80, 'y'));
    ASSERT_EQ(80, m_display.CursorColumn());
    Write({0x1B, '[', 1, 'K'});
    EXPECT_EQ(std::wstring(80, L' '), Row(1));
    EXPECT_EQ(L'w', Row(2)[0]);
    // An erase of another kind ends the text.
    Write({0x1B, '[', 3, 'K', 'z'});
    EXPECT_EQ(L' ', Row(0)[0]);
}

TEST_F(DLTXDisplayTest, UnknownOrCutSequencesEndTheText)
{
    // A visible z would mean that parsing went on after the bad byte. ESC T takes four values, so
    // with three it delivers nothing.
    const std::vector<uint8_t> sequences[] = {
        {0x1B, 0x80, 'z'},
        {0x1B, 'Q', 'z'},
        {0x1B, '[', 0x80, 'H', 'z'},
        {0x1B, '[', 1, 'X', 'z'},
        {0x1B, '[', 1, ';', 0x90, 'z'},
        {0x1B, '[', 1, ';', 3, 0x90, 'z'},
        {0x1B},
        {0x1B, 'T', 1, 2, 3},
        {0x1B, '[', 1},
        {0x1B, '[', 1, ';', 3},
    };
    for (const std::vector<uint8_t>& sequence : sequences) {
        m_display.SetCursor(0, 0);
        Write(sequence);
        EXPECT_EQ(L' ', Row(0)[0]) << sequence.size();
    }
    EXPECT_TRUE(m_delivered.empty());
    Write({0x1B, 'E', 'z'});
    EXPECT_EQ(L'z', Row(0)[0]);
}

TEST_F(DLTXDisplayTest, BytesFrom0x80ShowThroughTheCharacterTable)
{
    EXPECT_EQ(L'\u0393', m_display.ConvertDisplayByte(0x80));
    EXPECT_EQ(L'\u2588', m_display.ConvertDisplayByte(0xFF));
    EXPECT_EQ(L'A', m_display.ConvertDisplayByte('A'));
    m_display.SetJapaneseFont(true);
    EXPECT_EQ(L'\u3002', m_display.ConvertDisplayByte(0xA1));
    EXPECT_EQ(L'\u00A5', m_display.ConvertDisplayByte(0xFC));
    EXPECT_EQ(L' ', m_display.ConvertDisplayByte(0xA0));
    EXPECT_EQ(L'\uFFFF', m_display.ConvertDisplayByte(0x80));
    Write({0xA1, 'x'});
    EXPECT_EQ(L"\u3002x", Row(0).substr(0, 2));
}

TEST_F(DLTXDisplayTest, Utf8TextSkipsBadSequencesAndStopsAtACutOne)
{
    // The stray 0x80 is dropped, C3 B8 gives U+00F8 and E2 82 AC gives U+20AC. F0 opens a
    // four-byte sequence with one byte left after it, so the text ends there.
    Write({'a', 0x80, 0xC3, 0xB8, 0xE2, 0x82, 0xAC, 0xF0, 0x9F}, true);
    EXPECT_EQ(L"a\u00F8\u20AC ", Row(0).substr(0, 4));
    EXPECT_EQ(3, m_display.CursorColumn());
}

} // namespace
