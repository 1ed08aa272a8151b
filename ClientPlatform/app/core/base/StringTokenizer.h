#pragma once
// Utils::CStringTokenizer: splits a wide text at every occurrence of a
// separator text. Empty tokens are left out; tokens are not trimmed. An
// empty separator leaves the whole text as one token.
#include "core/base/Array.h"
#include "core/base/StringW.h"

namespace Utils {

class CStringTokenizer {
public:
    CStringTokenizer() = default;
    CStringTokenizer(const CStringW& text, const CStringW& separator);

    // Splits text at separator again, replacing the previous tokens.
    void Set(const CStringW& text, const CStringW& separator);

    int GetCount() const { return static_cast<int>(m_tokens.GetCount()); }
    // The token at index; empty when out of range.
    CStringW GetToken(int index) const;
    // The tokens in order; entries may be changed in place.
    CArray<CStringW>& GetTokens() { return m_tokens; }
    const CArray<CStringW>& GetTokens() const { return m_tokens; }
    // False when the index is out of range.
    bool RemoveToken(int index) { return m_tokens.RemoveAt(index); }
    // The current tokens joined by the separator.
    CStringW GetJoined() const;

private:
    CStringW m_separator;
    CArray<CStringW> m_tokens;
};

} // namespace Utils
