#pragma once
// CHTTPHeader / CHTTPHeaderInfo: the header part of an HTTP message, the
// status line fields of a response and the ordered header list.
//
// Names compare without regard to case (both sides upper-cased). Duplicate
// names are allowed; every lookup takes the first header of a name.
// Parse turns the raw header block libcurl collects for one transfer into
// the status, reason and headers of the final response of that block, its
// status line read as libcurl reads it (blanks or a tab between its parts,
// or none before the reason).
#include "core/base/Array.h"
#include "core/base/DateTime.h"
#include "core/base/StringW.h"

#include <cstdint>

struct CHTTPHeader {
    Utils::CStringW m_sName;
    Utils::CStringW m_sValue;
};

class CHTTPHeaderInfo {
public:
    CHTTPHeaderInfo() = default;

    // Index of the first header named name; -1 when there is none.
    int FindHeader(const Utils::CStringW& name) const;
    bool HasHeader(const Utils::CStringW& name) const { return FindHeader(name) >= 0; }
    // The value of the first header named name; value is emptied first and
    // stays empty when the header is absent.
    bool GetHeader(const Utils::CStringW& name, Utils::CStringW& value) const;
    // True when the header is present; value is its integer form (decimal or
    // "0x" hexadecimal), -1 when not a number or absent.
    bool GetHeaderInt(const Utils::CStringW& name, int32_t& value) const;
    // True when the header is present; its value is parsed into time (ISO 8601
    // or an HTTP date form). time is left alone when the header is absent.
    bool GetHeaderDate(const Utils::CStringW& name, Utils::CDateTime& time) const;
    // Copies the header at index; false when index is out of range.
    bool GetHeaderAt(int index, CHTTPHeader& header) const;
    int GetCount() const { return static_cast<int>(m_headers.GetCount()); }

    // Replaces the value of the first header named name, or appends one.
    void SetHeader(const Utils::CStringW& name, const Utils::CStringW& value);
    // No headers, status code 0, Retry-After -1, empty reason.
    void Clear();

    // Replaces everything with the contents of a raw response header block
    // (lines ending in "\r\n"). When the block holds several responses (an
    // interim 100, a 401 challenge before the authenticated answer), the last
    // one counts. Lines without a ":" and lines with an empty name are logged
    // and skipped.
    void Parse(const Utils::CStringW& text);

    // Appends "Accept-Language" with the tag for languageInUse (the
    // LanguageInUse setting) unless the list already has that header or the
    // language has no tag (AcceptLanguageTag).
    void AddAcceptLanguage(const Utils::CStringW& languageInUse);

    // The headers as "Name: value" lines joined by "\r\n" for log lines; the
    // values of credential headers (Authorization, Proxy-Authorization) are
    // replaced by "********".
    Utils::CStringW GetLogText() const;

    int32_t GetStatusCode() const { return m_nStatusCode; }
    void SetStatusCode(int32_t code) { m_nStatusCode = code; }
    // Seconds from the Retry-After header; -1 when absent or not a number.
    int32_t GetRetryAfter() const { return m_nRetryAfter; }
    const Utils::CStringW& GetReason() const { return m_sReason; }

private:
    // The status and reason of a status line; false when nothing follows
    // its version.
    bool ReadStatusLine(const Utils::CStringW& line);
    // Splits one header line at its first ":" and appends the trimmed pair.
    void ParseHeaderLine(const Utils::CStringW& line);

    int32_t m_nStatusCode = 0;
    int32_t m_nRetryAfter = -1;
    Utils::CStringW m_sReason;
    Utils::CArray<CHTTPHeader> m_headers;
};

// The Accept-Language tag for the name of the language in use, matched by its
// first letter (and for "C" its second and third letters) exactly as written:
// upper-case first letter, lower-case "h" and "s". Empty when none applies.
Utils::CStringW AcceptLanguageTag(const Utils::CStringW& languageInUse);
