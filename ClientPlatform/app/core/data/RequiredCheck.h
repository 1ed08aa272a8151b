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
//   InEach(x, list)           every child x with the check of the list entry
//                             read from it: the n-th child x with the n-th
//                             entry;
//   InEachIn(x, y, list)      the same for every child y of every child x,
//                             counted across all x.
// Each nested element is checked once, so a validating read costs time in
// proportion to the document. An element beyond the list's entries is
// checked with a default entry, whose check is that of every entry.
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
        m_rules.push_back({element, nullptr, true, [this, &member](unsigned) { return Validate(member); }});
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
        m_rules.push_back({element, nullptr, false, [this, &list](unsigned n) { return ValidateEntry(list, n); }});
        return *this;
    }
    template <class R>
    CRequiredCheck& InEachIn(const wchar_t* element, const wchar_t* item, Utils::CArray<R>& list)
    {
        m_rules.push_back({element, item, false, [this, &list](unsigned n) { return ValidateEntry(list, n); }});
        return *this;
    }

    bool Run();

private:
    struct SRule {
        const wchar_t* element;
        const wchar_t* item;       // the inner element of InEachIn, else null
        bool keepPathOnFailure;    // Each: the failing element stays entered
        std::function<bool(unsigned)> validate;  // checks the n-th element the rule meets
        unsigned met = 0;          // elements the rule has met so far
    };

    bool Validate(Utils::CSerializable& member) { return member.ValidateRequiredElements(m_markup, m_error); }
    template <class R>
    bool ValidateEntry(Utils::CArray<R>& list, unsigned n)
    {
        if (R* entry = list.GetAt(static_cast<int>(n)))
            return Validate(*entry);
        R unread{};
        return Validate(unread);
    }

    // Enters the current element (its tag on the path) and runs 'inside';
    // leaves it again unless 'inside' failed and the rule keeps the path.
    bool Enter(bool keepPathOnFailure, const std::function<bool()>& inside);
    // Enters the current element and checks it as the rule's next one.
    bool EnterNext(SRule& rule);
    bool ValidateItems(SRule& rule);

    XML::CMarkup& m_markup;
    Utils::CSerializationError& m_error;
    Utils::CArray<Utils::CStringW> m_names;
    std::vector<SRule> m_rules;
};

} // namespace Data
