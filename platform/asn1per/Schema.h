#pragma once
// The type tables the aligned-PER codec walks: one row per ASN.1 type of the
// built-in modules (H.225.0, H.235, H.235.8 and the H.245 module they
// import), generated at build time from the module texts in asn1/ by
// gen/asn1tables.py. A row holds only what aligned PER encodes: the kind,
// the PER-visible constraints and, for a SEQUENCE, SET, CHOICE or
// ENUMERATED, its components (root ones, then extension additions).
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace asn1per {

enum class Kind : uint8_t {
    Boolean,
    Null,
    Integer,
    Enumerated,
    BitString,
    OctetString,
    ObjectIdentifier,
    String,
    Sequence,
    SequenceOf,
    Choice,
    OpenType,
};

// The character string types: the known-multiplier ones, and those aligned
// PER carries as plain octets (General, UTF8).
enum class StringKind : uint8_t { None, IA5, Numeric, Printable, Visible, BMP, General, UTF8 };

// A value range or size constraint; an absent bound is MIN or MAX.
struct Bounds {
    bool hasLower;
    bool hasUpper;
    bool extensible;
    int64_t lower;
    int64_t upper;

    bool Fixed() const { return hasLower && hasUpper && lower == upper; }
};

enum ComponentFlags : uint8_t { kOptional = 1, kAddition = 4 };

// A component of a SEQUENCE or SET, an alternative of a CHOICE, or an item
// of an ENUMERATED (type -1).
struct Component {
    const char* name;
    int32_t type;
    uint8_t flags;
};

struct TypeInfo {
    const char* module;
    const char* name;
    Kind kind;
    StringKind string;
    bool extensible;      // "..." among the components or items
    Bounds range;         // INTEGER
    Bounds size;          // strings, SEQUENCE OF
    const char* alphabet; // FROM, sorted; nullptr for the type's whole set
    uint32_t first;       // its first component
    uint16_t root;        // root components, alternatives or items
    uint16_t additions;   // extension additions after them
    int32_t element;      // SEQUENCE OF's element, an open type's contents

    uint32_t ComponentCount() const { return root + additions; }
};

class Schema {
public:
    Schema(const TypeInfo* types, size_t count, const Component* components)
        : m_types(types), m_count(count), m_components(components)
    {
    }

    // The named type of the module; nullptr when it has none of that name.
    const TypeInfo* Find(std::string_view module, std::string_view name) const;
    const TypeInfo& Type(int32_t index) const { return m_types[index]; }
    const Component& ComponentOf(const TypeInfo& type, uint32_t index) const
    {
        return m_components[type.first + index];
    }
    // The component's index by its name; -1 when the type has none.
    int32_t ComponentIndex(const TypeInfo& type, std::string_view name) const;

private:
    const TypeInfo* m_types;
    size_t m_count;
    const Component* m_components;
};

// The schema of the built-in modules.
const Schema& BuiltInSchema();

} // namespace asn1per
