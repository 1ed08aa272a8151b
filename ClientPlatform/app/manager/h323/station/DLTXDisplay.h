#pragma once
// CDLTXDisplay: the station's display as the call server writes it, four
// rows of 80 characters with a cursor, kept across frames. The display
// text of a load-primary-display-buffer message is written at the cursor;
// escape sequences move the cursor, erase parts of a row or carry an EscT
// message. Bytes from 0x80 show through the European or, with the Japanese
// font, the Japanese character table.
//
// Not locked: the processor's caller holds the station's state lock.
#include "manager/h323/station/DLTXMessage.h"

#include "core/base/StringW.h"

#include <cstdint>
#include <functional>

namespace H323Control {

class CDLTXDisplay {
public:
    static constexpr int kRows = 4;
    static constexpr int kColumns = 80;

    using Deliver = std::function<void(CDLTXMessage&)>;

    CDLTXDisplay();

    // Writes count bytes of display text at the cursor (UTF-8 sequences
    // when the message says so); an escape sequence that cannot be read
    // ends the text. An EscT sequence is handed to deliver at once.
    void ParseDisplayText(const CLoadPrimaryDisplayBuffer& message, const uint8_t* bytes, int count,
                          const Deliver& deliver);
    // Reads the escape sequence at bytes (bytes[0] is ESC, count bytes at
    // most): the bytes it takes, -1 when it is not one the display knows or
    // runs past count.
    int ProcessEscapeSequence(const uint8_t* bytes, int count, const Deliver& deliver);
    // The character of a display byte: below 0x80 itself, above through
    // the character table in use.
    wchar_t ConvertDisplayByte(uint8_t byte) const;

    void SetJapaneseFont(bool japanese) { m_japaneseFont = japanese; }
    bool IsJapaneseFont() const { return m_japaneseFont; }
    Utils::CStringW Row(int row) const;
    int CursorRow() const { return m_row; }
    int CursorColumn() const { return m_column; }
    bool IsCursorSet() const { return m_cursorSet; }
    void SetCursor(int row, int column);

private:
    // Moves the cursor to the next row when it stands past the row's end.
    void WrapCursor();
    void Blank(int row, int from, int to);

    wchar_t m_screen[kRows][kColumns];
    int m_row = 0;
    int m_column = 0;
    bool m_cursorSet = false;
    bool m_japaneseFont = false;
};

// The length of the UTF-8 sequence a lead byte announces (1 to 6).
int Utf8SequenceLength(uint8_t lead);
// One character from a UTF-8 sequence of exactly length bytes; false when
// the bytes are not one valid character.
bool DecodeUtf8Character(const uint8_t* bytes, int length, wchar_t& out);

} // namespace H323Control
