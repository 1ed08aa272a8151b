/*
 * Holds shared elements and a present flag of its own, so an empty list can be present and is
 * written as []. Reading and copying build new elements through the maker, while SetElements keeps
 * the pointers it is given.
 */
#include "core/json/OptionalJSONSerializableVector.h"

namespace Utils {

void COptionalJSONSerializableVector::ToJSON(Json::Value& value) const
{
    if (!m_bSet) {
        value = Json::Value();
        return;
    }
    value = Json::Value(Json::arrayValue);
    for (const Element& element : m_elements) {
        // SetElements does not filter its input, so null pointers can occur.
        if (!element)
            continue;
        Json::Value item;
        element->ToJSON(item);
        // An absent element writes null and is dropped, so the array can be shorter than the list.
        if (!item.isNull())
            value.append(std::move(item));
    }
}

void COptionalJSONSerializableVector::FromJSON(const Json::Value& value)
{
    if (!value.isArray() || !m_maker)
        return;
    m_elements.clear();
    for (const Json::Value& item : value) {
        Element element = m_maker();
        if (!element)
            continue;
        // An entry the element cannot use still counts: [{"number":"1"},{"number":2},{}] gives
        // three elements, the last two absent.
        element->FromJSON(item);
        m_elements.push_back(std::move(element));
    }
    m_bSet = true;
}

void COptionalJSONSerializableVector::Clear()
{
    m_bSet = false;
    m_elements.clear();
}

bool COptionalJSONSerializableVector::Equals(const IOptionalJSONSerializable& other) const
{
    if (!other.IsArray())
        return false;
    const auto& o = static_cast<const COptionalJSONSerializableVector&>(other);
    if (m_bSet != o.m_bSet || m_elements.size() != o.m_elements.size())
        return false;
    for (size_t i = 0; i < m_elements.size(); ++i) {
        const Element& a = m_elements[i];
        const Element& b = o.m_elements[i];
        // The same pointer, or null on both sides, is equal at once; the null tests must come
        // before the dereference.
        if (a != b && (!a || !b || !a->Equals(*b)))
            return false;
    }
    return true;
}

void COptionalJSONSerializableVector::CopyFrom(const IOptionalJSONSerializable& other)
{
    if (!other.IsArray() || &other == this)
        return;
    const auto& o = static_cast<const COptionalJSONSerializableVector&>(other);
    // Collected apart and swapped in at the end, so the old elements stay until the copies are
    // complete.
    Elements copies;
    for (const Element& source : o.m_elements) {
        Element element = m_maker && source ? m_maker() : nullptr;
        if (!element)
            continue;
        element->CopyFrom(*source);
        copies.push_back(std::move(element));
    }
    m_elements.swap(copies);
    m_bSet = o.m_bSet;
}

void COptionalJSONSerializableVector::SetElements(const Elements& elements)
{
    m_elements = elements;
    m_bSet = true;
}

} // namespace Utils
