#pragma once
// Control::CNumberFormatTable: the call server's number format rules, kept
// process-wide, and the display form of a number by its length. A rule's
// pattern shows each digit in place of an "x"; numbers of the own SIP domain
// (or without one) take the intra-location pattern, others the
// inter-location one.
#include "core/base/StringW.h"
#include "core/data/DialingRecords.h"

#include <mutex>
#include <vector>

namespace Control {

class CNumberFormatTable {
public:
    // Created on first use, destroyed at process exit.
    static CNumberFormatTable& GetInstance();

    virtual ~CNumberFormatTable() = default;
    CNumberFormatTable(const CNumberFormatTable&) = delete;
    CNumberFormatTable& operator=(const CNumberFormatTable&) = delete;

    void Clear();
    // Appends a copy; the first rule added for a length is the one used.
    void AddRule(const CNumberFormatRule& rule);
    // The number of `text` (before an "@" that is not its first character;
    // a leading "+" kept in front) through the first rule of its length.
    // A text whose number is not numeric comes back unchanged.
    Utils::CStringW FormatNumber(const Utils::CStringW& text) const;

private:
    CNumberFormatTable() = default;

    // The pattern for a number of this length and domain; empty without a
    // rule for the length.
    Utils::CStringW PatternFor(int length, const Utils::CStringW& domain) const;

    // The capabilities handler fills the table on the master's thread while
    // sessions and the feature manager read it.
    mutable std::mutex m_mutex;
    std::vector<CNumberFormatRule> m_rules;
};

} // namespace Control
