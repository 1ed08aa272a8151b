#include "manager/dialingrules/PatternMatchDialRules.h"

#include "core/base/File.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/xml/Markup.h"

namespace Control {

namespace {

// One rule element's children, matched by their lower-cased names.
CDialingRulesPattern ReadRule(XML::CMarkup& markup)
{
    CDialingRulesPattern record;
    while (markup.FindElem()) {
        Utils::CStringW name = markup.GetTagName();
        name.MakeLower();
        if (name == L"type")
            record.type = markup.GetDataIntOrZero();
        else if (name == L"pattern")
            record.pattern = markup.GetElemData();
        else if (name == L"substring")
            record.substring = markup.GetElemData();
        else if (name == L"minlength")
            record.minLength = markup.GetDataIntOrZero();
        else if (name == L"maxlength")
            record.maxLength = markup.GetDataIntOrZero();
        else if (name == L"deletelength")
            record.deleteLength = markup.GetDataIntOrZero();
    }
    return record;
}

} // namespace

CPatternMatchDialRules::CPatternMatchDialRules(const Utils::CStringW& path)
{
    Utils::CFile file;
    if (file.Open(path, Utils::CFile::MODE_READ) != 0)
        return;
    Deserialize(file.ToString());
    file.Close();
    m_initialized = true;
}

bool CPatternMatchDialRules::RulesFileExists(const Utils::CStringW& path)
{
    return Utils::CFile::Exists(path);
}

bool CPatternMatchDialRules::Deserialize(const Utils::CStringW& text)
{
    XML::CMarkup markup;
    markup.SetDoc(text);
    if (!markup.FindElem()) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_DIAL, L"CPatternMatchDialRules::Deserialize: xml doxumnet is empty. \n");
        return false;
    }
    markup.IntoElem();
    std::vector<CDialingRulesPattern> records;
    while (markup.FindElem()) {
        markup.IntoElem();
        records.push_back(ReadRule(markup));
        markup.OutOfElem();
    }
    markup.OutOfElem();
    for (const CDialingRulesPattern& record : records)
        AddToList(record.type != 0 ? m_normalizationRules : m_dialableRules, record);
    return true;
}

void CPatternMatchDialRules::AddToList(CRuleList& list, const CDialingRulesPattern& record)
{
    Utils::CLogger* log = Utils::Log();
    if (record.minLength < 0) {
        log->LogError(Utils::LOG_CAT_DIAL, L"CPatternMatchDialRules::AddToList: minLength invalid (%d < 0)",
                      record.minLength);
        return;
    }
    if (record.maxLength < 0) {
        log->LogError(Utils::LOG_CAT_DIAL, L"CPatternMatchDialRules::AddToList: maxLength invalid (%d < 0)",
                      record.maxLength);
        return;
    }
    if (record.deleteLength < 0) {
        log->LogError(Utils::LOG_CAT_DIAL, L"CPatternMatchDialRules::AddToList: DeleteLength invalid (%d < 0)",
                      record.deleteLength);
        return;
    }
    CPatternMatchRule rule;
    rule.record = record;
    // A leading plus is the character itself, not a repetition.
    if (rule.record.pattern.StartsWith(L"+"))
        rule.record.pattern = L"\\" + rule.record.pattern;
    rule.expression = std::make_unique<Regex::CRegex>();
    if (!rule.expression->CompileW(rule.record.pattern))
        log->LogError(Utils::LOG_CAT_DIAL, L"CPatternMatchDialRules::AddToList: pattern '%s' not used: %s",
                      rule.record.pattern.GetString(), rule.expression->GetErrorText().GetString());
    list.push_back(std::move(rule));
}

Utils::CStringW CPatternMatchDialRules::GetTransformedString(const CRuleList& list, const Utils::CStringW& number)
{
    Utils::CLogger* log = Utils::Log();
    if (list.empty()) {
        log->LogDebug(Utils::LOG_CAT_DIAL, L"CPatternMatchDialRules::GetTranformedString: no rules defined\n");
        return Utils::CStringW();
    }
    if (number.IsEmpty()) {
        log->LogDebug(Utils::LOG_CAT_DIAL, L"CPatternMatchDialRules::GetTransformedString: null input string\n");
        return Utils::CStringW();
    }
    const int count = CountDigits(number);
    Utils::CStringW result;
    for (const CPatternMatchRule& rule : list) {
        const CDialingRulesPattern& record = rule.record;
        if (record.minLength > count || count > record.maxLength)
            continue;
        Regex::CMatch match;
        if (!rule.expression->MatchW(match, number).IsMatched())
            continue;
        result = record.deleteLength >= 1 && count >= record.deleteLength ? number.Mid(record.deleteLength) : number;
        if (!record.substring.IsEmpty())
            result = record.substring + result;
        break;
    }
    log->LogDebug(Utils::LOG_CAT_DIAL, L"GetTransformedString returning '%s'\n", result.GetString());
    return result;
}

Utils::CStringW CPatternMatchDialRules::MakeDialable(const Utils::CStringW& number)
{
    if (!m_initialized) {
        Utils::Log()->LogDebug(Utils::LOG_CAT_DIAL, L"CPatternMatchDialRules::MakeDialable - not initialized\n");
        return Utils::CStringW();
    }
    if (number.IsEmpty()) {
        Utils::Log()->LogError(Utils::LOG_CAT_DIAL, L"CPatternMatchDialRules::MakeDialable - input string is empty\n");
        return Utils::CStringW();
    }
    return GetTransformedString(m_dialableRules, number);
}

Utils::CStringW CPatternMatchDialRules::NormalizeNumber(const Utils::CStringW& number, bool)
{
    if (!m_initialized) {
        Utils::Log()->LogDebug(Utils::LOG_CAT_DIAL, L"CPatternMatchDialRules::NormalizeNumber - not initialized\n");
        return Utils::CStringW();
    }
    if (number.IsEmpty()) {
        Utils::Log()->LogError(Utils::LOG_CAT_DIAL,
                               L"CPatternMatchDialRules::NormalizeNumber - input string is empty\n");
        return Utils::CStringW();
    }
    return GetTransformedString(m_normalizationRules, number);
}

} // namespace Control
