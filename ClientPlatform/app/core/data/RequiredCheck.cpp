#include "core/data/RequiredCheck.h"

#include "core/xml/Markup.h"
#include "core/data/TagName.h"

namespace Data {

CRequiredCheck& CRequiredCheck::Names(std::initializer_list<const wchar_t*> names)
{
    for (const wchar_t* name : names)
        m_names.Add(Utils::CStringW(name));
    return *this;
}

bool CRequiredCheck::Enter(bool keepPathOnFailure, const std::function<bool()>& inside)
{
    m_error.path.Add(m_markup.GetTagName());
    m_markup.IntoElem();
    const bool ok = inside();
    if (!ok && keepPathOnFailure)
        return false;
    m_markup.OutOfElem();
    m_error.path.RemoveAt(static_cast<int>(m_error.path.GetCount()) - 1);
    return ok;
}

bool CRequiredCheck::EnterNext(SRule& rule)
{
    const unsigned n = rule.met++;
    return Enter(rule.keepPathOnFailure, [&] { return rule.validate(n); });
}

bool CRequiredCheck::ValidateItems(SRule& rule)
{
    while (m_markup.FindElem()) {
        if (SameTag(m_markup.GetTagName().GetString(), rule.item) && !EnterNext(rule))
            return false;
    }
    return true;
}

bool CRequiredCheck::Run()
{
    if (m_names.GetCount() > 0) {
        Utils::CStringW missing;
        if (!Utils::CSerializable::CheckRequiredElements(m_markup, m_names, missing)) {
            m_error.SetError(Utils::CSerializationError::eREQUIRED_ELEMENT_MISSING, missing);
            return false;
        }
    }
    if (m_rules.empty())
        return true;

    m_markup.ResetMainPos();
    while (m_markup.FindElem()) {
        const Utils::CStringW tag = m_markup.GetTagName();
        for (SRule& rule : m_rules) {
            if (!SameTag(tag.GetString(), rule.element))
                continue;
            const bool ok = rule.item ? Enter(false, [&] { return ValidateItems(rule); }) : EnterNext(rule);
            if (!ok)
                return false;
            break;
        }
    }
    return true;
}

} // namespace Data
