#pragma once
// The required-element check of a record or message, written as one
// statement:
//
//     return Data::CRequiredCheck(markup, error)
//         .Names({L"payloadType", L"maxBitRate"})
//         .Each(L"videoFormat", videoFormat)
//         .Run();
//
// Run() first checks that every listed name is the tag of a child of the
// current parent (code 2 and the first missing name otherwise), then walks
// the children once, in document order, and validates nested elements:
//   Each(x, member)           every child x with the member's own check;
//   InEach(x, list)           inside every child x, every entry of the list;
//   InEachIn(x, y, list)      inside every child x, inside every child y of
//                             it, every entry of the list.
// The element names entered are kept on the error record's path. A failed
// member check leaves the path ending with its element; InEach forms leave
// their elements before reporting the failure.
#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "core/data/Optional.h"
#include "core/data/Serializable.h"

#include <functional>
#include <initializer_list>
#include <vector>

namespace XML {
class CMarkup;
}

namespace Data {

class CRequiredCheck {
public:
    CRequiredCheck(XML::CMarkup& markup, Utils::CSerializationError& error) : m_markup(markup), m_error(error) {}
    CRequiredCheck(const CRequiredCheck&) = delete;
    CRequiredCheck& operator=(const CRequiredCheck&) = delete;

    CRequiredCheck& Names(std::initializer_list<const wchar_t*> names);

    template <class R>
    CRequiredCheck& Each(const wchar_t* element, R& member)
    {
        m_rules.push_back({element, nullptr, true, [this, &member] { return Validate(member); }});
        return *this;
    }
    template <class R>
    CRequiredCheck& Each(const wchar_t* element, Utils::COptional<R>& member)
    {
        return Each(element, member.Value());
    }
    template <class R>
    CRequiredCheck& InEach(const wchar_t* element, Utils::CArray<R>& list)
    {
        m_rules.push_back({element, nullptr, false, [this, &list] { return ValidateEntries(list); }});
        return *this;
    }
    template <class R>
    CRequiredCheck& InEachIn(const wchar_t* element, const wchar_t* item, Utils::CArray<R>& list)
    {
        m_rules.push_back({element, item, false, [this, &list] { return ValidateEntries(list); }});
        return *this;
    }

    bool Run();

private:
    struct SRule {
        const wchar_t* element;
        const wchar_t* item;       // the inner element of InEachIn, else null
        bool keepPathOnFailure;    // Each: the failing element stays entered
        std::function<bool()> validate;
    };

    bool Validate(Utils::CSerializable& member) { return member.ValidateRequiredElements(m_markup, m_error); }
    template <class R>
    bool ValidateEntries(Utils::CArray<R>& list)
    {
        for (unsigned i = 0; i < list.GetCount(); ++i) {
            if (!Validate(*list.GetAt(static_cast<int>(i))))
                return false;
        }
        return true;
    }

    // Enters the current element (its tag on the path) and runs 'inside';
    // leaves it again unless 'inside' failed and the rule keeps the path.
    bool Enter(bool keepPathOnFailure, const std::function<bool()>& inside);
    bool ValidateItems(const SRule& rule);

    XML::CMarkup& m_markup;
    Utils::CSerializationError& m_error;
    Utils::CArray<Utils::CStringW> m_names;
    std::vector<SRule> m_rules;
};

} // namespace Data
