#pragma once
// Control::CPatternMatchDialRules: the administrator's optional rule
// document "dialingRules.xml". Each rule is a regular expression searched in
// the cleaned number, a window of digit counts, a number of leading
// characters to delete and a text to put in front; the first rule of its
// list that accepts a number decides. Type 0 rules make numbers dialable,
// the others normalize them. The document is read once, at construction.
#include "core/base/StringW.h"
#include "core/data/DialingRecords.h"
#include "core/regex/Regex.h"
#include "manager/dialingrules/BaseDialRules.h"

#include <memory>
#include <vector>

namespace Control {

class CPatternMatchDialRules : public CBaseDialRules {
public:
    // The document's name in the application data folder.
    static constexpr const wchar_t* kRulesFileName = L"dialingRules.xml";

    // Reads the document at the path when it opens.
    explicit CPatternMatchDialRules(const Utils::CStringW& path);

    // True when the document at the path can be opened for reading.
    static bool RulesFileExists(const Utils::CStringW& path);

    Utils::CStringW MakeDialable(const Utils::CStringW& number) override;
    Utils::CStringW NormalizeNumber(const Utils::CStringW& number, bool incomingCall) override;

    // Reads the rules of a document (any root, any rule element names);
    // false when the text holds no root element.
    bool Deserialize(const Utils::CStringW& text);

private:
    struct CPatternMatchRule {
        CDialingRulesPattern record;
        // Never matches when the pattern did not compile.
        std::unique_ptr<Regex::CRegex> expression;
    };
    using CRuleList = std::vector<CPatternMatchRule>;

    static void AddToList(CRuleList& list, const CDialingRulesPattern& record);
    static Utils::CStringW GetTransformedString(const CRuleList& list, const Utils::CStringW& number);

    bool m_initialized = false;
    CRuleList m_dialableRules;
    CRuleList m_normalizationRules;
};

} // namespace Control
