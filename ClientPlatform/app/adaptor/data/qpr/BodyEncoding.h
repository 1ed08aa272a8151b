#pragma once
// The encoding rules that the profile-manager records and bodies share: how
// a reader finds an element's children, the per-field flags the generated
// Fields() lists pass to the body writer and reader, the tri-state boolean
// and the namespaces an array element may declare.
#include <cstdint>

namespace QPR {

// How a record's or body's reader finds its children.
enum class ReadStyle {
    Visit,    // every child in document order, dispatched on its tag
    First,    // each field looked for from the first child
    Sequence, // each field looked for after the one found before
};

namespace Field {
constexpr unsigned NoWrite = 1u << 0;             // read only
constexpr unsigned NoRead = 1u << 1;              // written only
constexpr unsigned OmitEmpty = 1u << 2;           // an empty text or list is not written
constexpr unsigned NilWhenEmpty = 1u << 3;        // an empty text carries xsi:nil="true"
constexpr unsigned NilAlways = 1u << 4;           // the text always carries xsi:nil="true"
constexpr unsigned OnlyPresent = 1u << 5;         // a tri-state is left out while absent
constexpr unsigned ExactTrue = 1u << 6;           // true only for exactly "true"
constexpr unsigned NonZero = 1u << 7;             // a boolean read as a number that is not 0
constexpr unsigned EmptyIsMinusOne = 1u << 8;     // an empty number reads as -1
constexpr unsigned ArrayTypeFirst = 1u << 9;      // soapenc:arrayType before xsi:type
constexpr unsigned DeclaresNamespaces = 1u << 10; // the array declares soapenc and xsi first
} // namespace Field

// A boolean that may be absent: written "ignore" (or left out) while absent.
struct CQPRTriState {
    bool value = false;
    bool present = false;

    void Set(bool v)
    {
        value = v;
        present = true;
    }
};

// The namespaces an array element declares when it carries DeclaresNamespaces.
extern const wchar_t kSoapEncodingNamespace[];
extern const wchar_t kSchemaInstanceNamespace[];

} // namespace QPR
