#pragma once
// The lines and words of a settings script.
//
// A script is 8-bit text. Carriage returns are dropped wherever they stand, a
// line feed ends a line, empty lines are skipped, and of a longer line only
// the first kMaxLineLength bytes are kept. Words are separated by blanks and
// tabs; a double quote switches quoting on or off and is not part of the word,
// and while quoting is on blanks belong to the word and tabs become blanks.
//
// The reader only ever moves forward through the text and a word never
// reaches past its line, so every pass over a script ends.
#include "core/base/StringA.h"

#include <cstddef>

namespace Config {

class CScriptLineReader {
public:
    static constexpr int kMaxLineLength = 3162;

    // Reads `length` bytes of `text`, which must outlive the reader.
    CScriptLineReader(const char* text, size_t length) : m_text(text), m_length(length) {}

    // Makes the next non-empty line current; false at the end of the text.
    bool ReadLine();

    // The next word of the current line: at most maxLength characters of it
    // enter `word` (the rest of the word is skipped), letters a to z become
    // upper case when asked. Returns the word's length, 0 for a word written
    // only as quotes, and -1 when the line holds no further word.
    int NextWord(int maxLength, bool upperCase, Utils::CStringA& word);

private:
    const char* m_text;
    size_t m_length;
    size_t m_next = 0;      // the first byte of the text not yet read
    Utils::CStringA m_line; // the current line
    int m_position = 0;     // the read position within m_line
};

} // namespace Config
