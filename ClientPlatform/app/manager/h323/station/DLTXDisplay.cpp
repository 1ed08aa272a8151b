/*
 * Keeps the station's screen as a grid of characters with a cursor that carries over from one
 * message to the next, and writes display text into it. ParseDisplayText walks the bytes: an
 * escape goes to ProcessEscapeSequence, which moves the cursor, erases or delivers an EscT
 * message, and a readable character goes into the cell under the cursor. Erasing depends on state
 * left by earlier sequences: it does nothing until one of them has positioned the cursor.
 */
#include "manager/h323/station/DLTXDisplay.h"

#include "manager/h323/station/StationTables.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"

#include <algorithm>
#include <cerrno>
#include <string>

namespace H323Control {

namespace {

constexpr int kDisplayCategory = Utils::LOG_CAT_SESSION;
constexpr uint8_t kEscape = 0x1B;

} // namespace

// The ranges are tested from the highest down: 0xE3 first passes at 0xE0 and gives 3. A stray
// continuation byte such as 0x85 gives 1, so a caller that skips a bad sequence still moves on.
int Utf8SequenceLength(uint8_t lead)
{
    if (lead >= 0xFC)
        return 6;
    if (lead >= 0xF8)
        return 5;
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

bool DecodeUtf8Character(const uint8_t* bytes, int length, wchar_t& out)
{
    std::wstring text;
    const Utils::Utf8Decoding decoding =
        Utils::DecodeUtf8Text(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length), text);
    // A screen cell holds one wchar_t, so bytes that decode to none or to several are refused, and
    // out keeps its old value.
    if (decoding.invalidBytes != 0 || decoding.widened || text.size() != 1)
        return false;
    out = text[0];
    return true;
}

CDLTXDisplay::CDLTXDisplay()
{
    for (auto& row : m_screen)
        std::fill(std::begin(row), std::end(row), L' ');
}

Utils::CStringW CDLTXDisplay::Row(int row) const
{
    if (row < 0 || row >= kRows)
        return Utils::CStringW();
    // The row has no terminating zero, so its length is passed; trailing blanks are part of the
    // result.
    return Utils::CStringW(m_screen[row], kColumns);
}

void CDLTXDisplay::SetCursor(int row, int column)
{
    m_row = std::min(std::max(row, 0), kRows - 1);
    m_column = std::min(std::max(column, 0), kColumns - 1);
}

wchar_t CDLTXDisplay::ConvertDisplayByte(uint8_t byte) const
{
    if (byte < 0x80)
        return byte;
    const uint16_t* table = m_japaneseFont ? StationTables::kKanaFont : StationTables::kEuroFont;
    return table[byte - 0x80];
}

// Runs before a character is written, not after, so a full row leaves the cursor at column 80
// until more text comes. After row 0 the next character lands at row 1, column 0; after row 2 it
// goes back to row 0, and on row 3 further characters overwrite column 79.
void CDLTXDisplay::WrapCursor()
{
    if (m_column < kColumns)
        return;
    if (m_row == kRows - 1) {
        m_column = kColumns - 1;
        return;
    }
    m_row = m_row == 2 ? 0 : m_row + 1;
    m_column -= kColumns;
}

void CDLTXDisplay::Blank(int row, int from, int to)
{
    for (int column = std::max(from, 0); column <= std::min(to, kColumns - 1); ++column)
        m_screen[row][column] = L' ';
}

void CDLTXDisplay::ParseDisplayText(const CLoadPrimaryDisplayBuffer& message, const uint8_t* bytes, int count,
                                    const Deliver& deliver)
{
    Utils::CLogger* log = Utils::Log();
    int i = 0;
    while (i < count) {
        if (bytes[i] == kEscape) {
            const int used = ProcessEscapeSequence(bytes + i, count - i, deliver);
            if (used < 0)
                return;
            i += used;
            continue;
        }
        WrapCursor();
        wchar_t ch = 0;
        int length = 1;
        if (message.utf8) {
            length = Utf8SequenceLength(bytes[i]);
            // A sequence cut off by the end of the text ends it.
            if (length > count - i) {
                log->LogDebug(kDisplayCategory, L"lErr = %d\n", EILSEQ);
                return;
            }
            if (!DecodeUtf8Character(bytes + i, length, ch)) {
                log->LogDebug(kDisplayCategory, L"lErr = %d\n", EILSEQ);
                i += length;
                continue;
            }
        } else if (bytes[i] >= 0x80) {
            log->LogDebug(kDisplayCategory, m_japaneseFont ? L"Kanafont\n" : L"EUROFONT\n");
            ch = ConvertDisplayByte(bytes[i]);
        } else {
            ch = bytes[i];
        }
        m_screen[m_row][m_column] = ch;
        ++m_column;
        i += length;
    }
}

int CDLTXDisplay::ProcessEscapeSequence(const uint8_t* bytes, int count, const Deliver& deliver)
{
    Utils::CLogger* log = Utils::Log();
    if (count < 2)
        return -1;
    const uint8_t a = bytes[1];
    if (a > 0x7F) {
        log->LogDebug(kDisplayCategory, L"na > 0x7f, na = 0x%02x\n", a);
        return -1;
    }
    if (a == 'E') {
        log->LogDebug(kDisplayCategory, L"EscE found\n");
        return 2;
    }
    if (a == 'T') {
        if (count < 6)
            return -1;
        CEscT escT;
        for (int i = 0; i < 4; ++i)
            escT.values[i] = bytes[2 + i];
        deliver(escT);
        return 6;
    }
    if (a != '[' || count < 4)
        return -1;
    const uint8_t b = bytes[2];
    const uint8_t c = bytes[3];
    if (b > 0x7F || c > 0x7F) {
        log->LogDebug(kDisplayCategory, L"nB or nC > 0x7f, nB = 0x%02x, nC = 0x%02x\n", b, c);
        return -1;
    }
    if (b == ';' && c == 'H') {
        m_row = 0;
        m_column = 0;
        m_cursorSet = true;
        return 4;
    }
    // Row and column are plain binary values, not digits: ESC [ 0x02 ; 0x10 H puts the cursor at
    // row 2, column 16, and ESC [ 0x02 ; H at column 0. Rows above 3 are held at 3.
    if (c == ';') {
        if (count < 5)
            return -1;
        const uint8_t d = bytes[4];
        if (d > 0x7F) {
            log->LogDebug(kDisplayCategory, L"nD > 0x7f, nD = 0x%02x\n", d);
            return -1;
        }
        if (d == 'H') {
            m_row = std::min<int>(b, kRows - 1);
            m_column = 0;
            m_cursorSet = true;
            return 5;
        }
        if (count < 6)
            return -1;
        const uint8_t e = bytes[5];
        if (e > 0x7F) {
            log->LogDebug(kDisplayCategory, L"nE > 0x7f, nE = 0x%02x\n", e);
            return -1;
        }
        // A column of 0x28 or more, or a last byte other than H, leaves the cursor where it was
        // but still takes the six bytes, so the text behind it is read.
        if (d < 0x28 && e == 'H') {
            m_row = std::min<int>(b, kRows - 1);
            m_column = d;
            m_cursorSet = true;
        }
        return 6;
    }
    if (c != 'K')
        return -1;
    if (!m_cursorSet)
        return 4;
    // Cases 0 and 1 both erase the cursor's own cell. At column 80, behind a full row, case 0
    // erases nothing.
    switch (b) {
    case 0:
        Blank(m_row, m_column, kColumns - 1);
        break;
    case 1:
        Blank(m_row, 0, m_column);
        m_column = 0;
        break;
    case 2:
        Blank(m_row, 0, kColumns - 1);
        Blank(1, 0, kColumns - 1);
        m_column = 0;
        break;
    default:
        return -1;
    }
    return 4;
}

} // namespace H323Control
