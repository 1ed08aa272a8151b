#pragma once
// Regex::CRegex: one compiled regular expression (PCRE2, 8-bit, no options,
// default character tables) and the matching of it against 8-bit subjects.
// Wide entry points narrow their text first (one byte per character,
// characters above 255 dropped).
//
// Limits: a match reports at most the whole match and 9 groups, so a
// pattern with 10 or more capturing groups never matches. Every match runs
// under a match and a depth limit, so that a pattern cannot run away on text
// from the network: a match that hits a limit is no match and is logged.
#include "core/base/StringA.h"
#include "core/base/StringW.h"
#include "core/regex/Match.h"

#include <cstdint>

struct pcre2_real_code_8;
struct pcre2_real_match_context_8;

namespace Regex {

class CRegex {
public:
    // No pattern, empty error text.
    CRegex();
    // Compiles the pattern at once.
    explicit CRegex(const Utils::CStringA& pattern);
    virtual ~CRegex();
    CRegex(const CRegex&) = delete;
    CRegex& operator=(const CRegex&) = delete;

    // Compiles the pattern, replacing the one held. False on failure, with
    // the error text "Error compiling pattern at offset %d: %s".
    bool Compile(const Utils::CStringA& pattern);
    bool CompileW(const Utils::CStringW& pattern);
    // True while a compiled pattern is held.
    bool IsValid() const { return m_code != nullptr; }
    // The message of the last failed compile; empty otherwise.
    const Utils::CStringW& GetErrorText() const { return m_errorText; }

    // Matches the subject (up to its first NUL byte) from the byte offset
    // `start`; fills `result` (the empty result when nothing matches) and
    // returns it.
    CMatch& Match(CMatch& result, const Utils::CStringA& subject, int32_t start = 0);
    CMatch& MatchW(CMatch& result, const Utils::CStringW& subject);
    // Searches the match's subject again from the match's last byte, so a
    // following match may begin on it (but never before the byte after the
    // match's start, so that a match of one byte or none is not found
    // again), and replaces the match with the new result. Returns whether
    // the new result is a match.
    bool MatchNext(CMatch& match);

    // The most groups a match reports, the whole match not counted.
    static constexpr int kMaxGroups = 9;
    // Steps and nesting depth one match may take.
    static constexpr uint32_t kMatchLimit = 1000000;
    static constexpr uint32_t kDepthLimit = 10000;

private:
    void Free();
    uint32_t GroupCount() const;
    CMatch Execute(const Utils::CStringA& subject, int32_t start) const;

    pcre2_real_code_8* m_code = nullptr;
    // The match limits, handed to every match.
    pcre2_real_match_context_8* m_context = nullptr;
    Utils::CStringW m_errorText;
};

// The subject with every match of the pattern replaced by the replacement,
// in which "$1" to "$9" stand for the captured groups. The text a
// replacement brings in is not searched again. A pattern that does not
// compile, or that matches nothing, leaves the subject unchanged.
Utils::CStringA ReplaceAll(const Utils::CStringA& subject, const Utils::CStringA& pattern,
                           const Utils::CStringA& replacement);

} // namespace Regex
