/*
 * Copies the script byte by byte into one bounded line, then cuts that line into words. A ReadLine
 * that returned true has to come before NextWord has anything to give, and each NextWord call
 * resumes where the last one stopped.
 */
#include "manager/config/ScriptTokens.h"

namespace Config {

bool CScriptLineReader::ReadLine()
{
    m_line.Empty();
    m_position = 0;
    while (m_next < m_length) {
        while (m_next < m_length) {
            char ch = m_text[m_next++];
            if (ch == '\n')
                break;
            if (ch != '\r' && m_line.GetLength() < kMaxLineLength)
                m_line.AppendChar(ch);
        }
        if (!m_line.IsEmpty())
            return true;
    }
    return false;
}

int CScriptLineReader::NextWord(int maxLength, bool upperCase, Utils::CStringA& word)
{
    word.Empty();
    const int end = m_line.GetLength();
    while (m_position < end && (m_line.GetAt(m_position) == ' ' || m_line.GetAt(m_position) == '\t'))
        ++m_position;

    bool found = false;
    bool quoting = false;
    int length = 0;
    for (; m_position < end; ++m_position) {
        char ch = m_line.GetAt(m_position);
        if (ch == '"') {
            quoting = !quoting;
            found = true;
            continue;
        }
        if (!quoting && (ch == ' ' || ch == '\t'))
            break;
        found = true;
        if (ch == '\t')
            ch = ' ';
        else if (upperCase && ch >= 'a' && ch <= 'z')
            ch = static_cast<char>(ch - ('a' - 'A'));
        // Past the limit the loop keeps advancing without storing, so the next call starts at the
        // following word: with maxLength 3, "abcdef gh" gives "abc" and then "gh".
        if (length < maxLength) {
            word.AppendChar(ch);
            ++length;
        }
    }
    return found ? length : -1;
}

} // namespace Config
