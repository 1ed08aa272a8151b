#pragma once
// Utils::COutputFormatter: builds the indented multi-line text that the
// station messages dump themselves as: lines separated by CR LF, each line
// behind the current indent (one tab a level). The text never ends with a
// line break of its own.
#include "core/base/StringW.h"

namespace Utils {

class COutputFormatter {
public:
    void IncreaseIndent();
    // Removes one level; nothing when there is none.
    void DecreaseIndent();
    // Appends the formatted text behind the indent (nothing for an empty
    // text, unless the built text is still empty).
    void Append(const wchar_t* format, ...);
    // Starts a new line with the formatted text; a line feed inside it is
    // followed by the indent. An empty text adds the line break alone.
    void AppendLine(const wchar_t* format, ...);
    // A new line with the label followed by "true" or "false".
    void AppendBool(const wchar_t* label, bool flag);
    CStringW GetText() const { return m_text; }

private:
    void NewLine(const CStringW& text);

    CStringW m_unit = L"\t";
    CStringW m_indent;
    CStringW m_text;
};

} // namespace Utils
