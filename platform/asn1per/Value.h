#pragma once
// A value of any type of a schema: the generic tree the codec reads and
// writes. Scalars sit in the public fields their kind uses; components,
// alternatives and elements in `items`, reached by name through the
// accessors. Extension additions the schema does not know stay as the raw
// octets of their open types, and are written again as they came.
#include "asn1per/Schema.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace asn1per {

class Value {
public:
    Value() = default;
    // An empty value of the type: a SEQUENCE with its mandatory components
    // made empty and its optional ones absent, a CHOICE with no
    // alternative, everything else zero or empty.
    Value(const Schema& schema, const TypeInfo& type);
    // The named type of the module (nullptr schema when there is none).
    static Value Of(const Schema& schema, std::string_view module, std::string_view type);
    // A value of the type with nothing in it yet, not even its mandatory
    // components: what a decoder fills.
    struct Unfilled {};
    Value(const Schema& schema, const TypeInfo& type, Unfilled)
        : number(type.kind == Kind::Choice ? -1 : 0), m_schema(&schema), m_type(&type)
    {
    }
    // An absent component of the type.
    static Value Absent(const Schema& schema, const TypeInfo& type);

    const Schema* schema() const { return m_schema; }
    const TypeInfo* type() const { return m_type; }

    // SEQUENCE, SET: whether the component is present; the component (an
    // empty value when absent or unknown); the component made present
    // (afresh when it was absent); the component removed.
    bool Has(std::string_view name) const;
    const Value& At(std::string_view name) const;
    Value& Set(std::string_view name);
    void Clear(std::string_view name);

    // CHOICE: the alternative chosen afresh; its name (empty when none is
    // chosen or it is one the schema does not know); the chosen value (a
    // decoded NULL alternative has none: an empty value).
    Value& Select(std::string_view name);
    std::string_view Chosen() const;
    const Value& Alternative() const;

    // SEQUENCE OF: a new empty element at the end.
    Value& Append();

    // ENUMERATED: the item by name; the item's name.
    void SetItem(std::string_view name);
    std::string_view Item() const;

    // BOOLEAN, INTEGER, ENUMERATED item index, CHOICE alternative index
    // (-1: none), BIT STRING length in bits.
    int64_t number = 0;
    // OCTET STRING; BIT STRING (first bit in the top of the first octet);
    // the raw octets of an unknown CHOICE alternative.
    std::vector<uint8_t> octets;
    std::vector<uint32_t> arcs; // OBJECT IDENTIFIER
    std::u32string text;        // character strings
    // Components (one per component of the type, root then additions; a
    // decoded SEQUENCE's end at its last present one), the chosen
    // alternative (none for a decoded NULL), elements, an open type's
    // contents.
    std::vector<Value> items;
    bool present = true; // as a component of a SEQUENCE
    // Extension additions of a SEQUENCE the schema does not know: their
    // index among the additions and the octets of their open type.
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> unknownAdditions;

    // Convenience for strings of ASCII text.
    void SetText(std::string_view ascii);
    std::string Ascii() const;

private:
    const Schema* m_schema = nullptr;
    const TypeInfo* m_type = nullptr;
};

} // namespace asn1per
