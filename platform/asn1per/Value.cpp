#include "asn1per/Value.h"

namespace asn1per {

namespace {

const Value& Empty()
{
    static const Value empty;
    return empty;
}

// Where an accessor given a name the type lacks writes: a programming
// error, kept harmless.
Value& Nowhere()
{
    thread_local Value nowhere;
    nowhere = Value();
    return nowhere;
}

} // namespace

Value::Value(const Schema& schema, const TypeInfo& type) : m_schema(&schema), m_type(&type)
{
    if (type.kind == Kind::Choice) {
        number = -1;
    } else if (type.kind == Kind::Sequence) {
        items.reserve(type.ComponentCount());
        for (uint32_t i = 0; i < type.ComponentCount(); ++i) {
            const Component& component = schema.ComponentOf(type, i);
            if (component.flags & (kOptional | kAddition))
                items.push_back(Absent(schema, schema.Type(component.type)));
            else
                items.emplace_back(schema, schema.Type(component.type));
        }
    } else if (type.kind == Kind::OpenType && type.element >= 0) {
        items.emplace_back(schema, schema.Type(type.element));
    }
}

Value Value::Absent(const Schema& schema, const TypeInfo& type)
{
    Value absent(schema, type, Unfilled());
    absent.present = false;
    return absent;
}

Value Value::Of(const Schema& schema, std::string_view module, std::string_view type)
{
    const TypeInfo* info = schema.Find(module, type);
    return info == nullptr ? Value() : Value(schema, *info);
}

bool Value::Has(std::string_view name) const
{
    if (m_type == nullptr || m_type->kind != Kind::Sequence)
        return false;
    const int32_t index = m_schema->ComponentIndex(*m_type, name);
    return index >= 0 && static_cast<size_t>(index) < items.size() && items[index].present;
}

const Value& Value::At(std::string_view name) const
{
    if (!Has(name))
        return Empty();
    return items[m_schema->ComponentIndex(*m_type, name)];
}

Value& Value::Set(std::string_view name)
{
    if (m_type == nullptr || m_type->kind != Kind::Sequence)
        return Nowhere();
    const int32_t index = m_schema->ComponentIndex(*m_type, name);
    if (index < 0)
        return Nowhere();
    while (items.size() <= static_cast<size_t>(index)) // a decoded value ends at its last present component
        items.push_back(Absent(*m_schema, m_schema->Type(m_schema->ComponentOf(*m_type, items.size()).type)));
    Value& component = items[index];
    if (!component.present)
        component = Value(*m_schema, m_schema->Type(m_schema->ComponentOf(*m_type, index).type));
    return component;
}

void Value::Clear(std::string_view name)
{
    if (m_type == nullptr || m_type->kind != Kind::Sequence)
        return;
    const int32_t index = m_schema->ComponentIndex(*m_type, name);
    if (index >= 0 && static_cast<size_t>(index) < items.size())
        items[index] = Absent(*m_schema, m_schema->Type(m_schema->ComponentOf(*m_type, index).type));
}

Value& Value::Select(std::string_view name)
{
    if (m_type == nullptr || m_type->kind != Kind::Choice)
        return Nowhere();
    const int32_t index = m_schema->ComponentIndex(*m_type, name);
    if (index < 0)
        return Nowhere();
    number = index;
    octets.clear();
    items.clear();
    items.emplace_back(*m_schema, m_schema->Type(m_schema->ComponentOf(*m_type, index).type));
    return items.back();
}

std::string_view Value::Chosen() const
{
    if (m_type == nullptr || m_type->kind != Kind::Choice || number < 0 || number >= m_type->ComponentCount())
        return {};
    return m_schema->ComponentOf(*m_type, static_cast<uint32_t>(number)).name;
}

const Value& Value::Alternative() const
{
    return Chosen().empty() || items.empty() ? Empty() : items.front();
}

Value& Value::Append()
{
    if (m_type == nullptr || m_type->kind != Kind::SequenceOf)
        return Nowhere();
    items.emplace_back(*m_schema, m_schema->Type(m_type->element));
    return items.back();
}

void Value::SetItem(std::string_view name)
{
    if (m_type != nullptr && m_type->kind == Kind::Enumerated) {
        const int32_t index = m_schema->ComponentIndex(*m_type, name);
        if (index >= 0)
            number = index;
    }
}

std::string_view Value::Item() const
{
    if (m_type == nullptr || m_type->kind != Kind::Enumerated || number < 0 || number >= m_type->ComponentCount())
        return {};
    return m_schema->ComponentOf(*m_type, static_cast<uint32_t>(number)).name;
}

void Value::SetText(std::string_view ascii)
{
    text.assign(ascii.begin(), ascii.end());
}

std::string Value::Ascii() const
{
    std::string out;
    for (char32_t c : text)
        out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return out;
}

} // namespace asn1per
