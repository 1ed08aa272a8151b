#pragma once
// The field toolkit of records and messages. A class lists its fields once,
// in declaration order, in a member template
//
//     template <class F> void Fields(F& f)
//     {
//         f.Field(L"id", id);                                  // int, uint, octet, bool, text, record
//         f.Field(L"owner", owner);                            // Utils::COptional<...>: written while set
//         f.Field(L"value", value, !value.Get().IsEmpty());    // written only when the condition holds
//         f.Enum(L"state", state, Data::Enums::LineAppearanceState);
//         f.List(L"availableFeatures", L"feature", availableFeatures);  // wrapper element with items
//         f.Repeated(L"mediaFormats", mediaFormats);           // items directly under the parent
//         f.Int0(L"index", index);                             // read with empty giving 0, not -1
//     }
//
// and derives from CFieldSerializable<Self> (or CFieldSerializable<Self, Base>
// for another serializable base), which runs that list to write the fields,
// to read them back and to compare two objects field by field. The natural
// forms: int32_t "%d" read with GetDataInt (empty gives -1); uint32_t "%u"
// read to its full range; uint8_t as a decimal read with GetDataByte; bool
// "true"/"false" (only the exact "true" reads as true); text escaped; a
// Utils::CDateTime as UTC "YYYY-MM-DDThh:mm:ssZ" (empty while unset; a text
// that does not parse leaves the time as it was); an enumeration as its
// table's text; a record as an element holding the record's own fields. A
// read matches each child's tag with the names after lower-casing ASCII
// letters, first name first; unknown children are skipped; lists are
// appended to.
#include "core/base/Array.h"
#include "core/base/DateTime.h"
#include "core/xml/Markup.h"
#include "core/base/StringW.h"
#include "core/data/EnumTable.h"
#include "core/data/Optional.h"
#include "core/data/Serializable.h"
#include "core/data/TagName.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace Data {

template <class T>
inline constexpr bool kIsRecord = std::is_base_of_v<Utils::CSerializable, T>;

// Writes the listed fields as children of the markup's current parent.
class CFieldWriter {
public:
    explicit CFieldWriter(XML::CMarkup& markup) : m_markup(markup) {}

    template <class T>
    void Field(const wchar_t* name, const T& value)
    {
        Write(name, value);
    }
    template <class T>
    void Field(const wchar_t* name, const Utils::COptional<T>& value)
    {
        if (value.IsSet())
            Write(name, value.Get());
    }
    template <class T>
    void Field(const wchar_t* name, const T& value, bool write)
    {
        if (write)
            Write(name, value);
    }
    template <class T>
    void Field(const wchar_t* name, const Utils::COptional<T>& value, bool write)
    {
        if (write)
            Write(name, value.Get());
    }

    // Written in the natural form; only reading differs.
    template <class T>
    void Int0(const wchar_t* name, const T& value)
    {
        Field(name, value);
    }

    void Enum(const wchar_t* name, int32_t value, const CEnumTable& table)
    {
        m_markup.AddElem(name, table.ToText(value).GetString());
    }
    void Enum(const wchar_t* name, const Utils::COptional<int32_t>& value, const CEnumTable& table)
    {
        if (value.IsSet())
            Enum(name, value.Get(), table);
    }

    // A wrapper element, written even when the list is empty, holding one
    // item element per entry.
    template <class T>
    void List(const wchar_t* wrapper, const wchar_t* item, const Utils::CArray<T>& list)
    {
        m_markup.AddElem(wrapper);
        m_markup.IntoElem();
        Repeated(item, list);
        m_markup.OutOfElem();
    }
    void List(const wchar_t* wrapper, const wchar_t* item, const Utils::CArray<int32_t>& list,
              const CEnumTable& table)
    {
        m_markup.AddElem(wrapper);
        m_markup.IntoElem();
        Repeated(item, list, table);
        m_markup.OutOfElem();
    }

    // One item element per entry directly under the parent; nothing when empty.
    template <class T>
    void Repeated(const wchar_t* item, const Utils::CArray<T>& list)
    {
        for (unsigned i = 0; i < list.GetCount(); ++i)
            Write(item, *list.GetAt(static_cast<int>(i)));
    }
    void Repeated(const wchar_t* item, const Utils::CArray<int32_t>& list, const CEnumTable& table)
    {
        for (unsigned i = 0; i < list.GetCount(); ++i)
            Enum(item, *list.GetAt(static_cast<int>(i)), table);
    }

private:
    void Write(const wchar_t* name, int32_t value) { m_markup.AddElemInt(name, value); }
    void Write(const wchar_t* name, uint32_t value) { m_markup.AddElemUInt(name, value); }
    void Write(const wchar_t* name, uint8_t value) { m_markup.AddElemInt(name, value); }
    void Write(const wchar_t* name, bool value) { m_markup.AddElemBool(name, value); }
    void Write(const wchar_t* name, const Utils::CStringW& value) { m_markup.AddElem(name, value.GetString()); }
    void Write(const wchar_t* name, const Utils::CDateTime& value)
    {
        m_markup.AddElem(name, value.FormatUtc(L"%Y-%m-%dT%H:%M:%SZ").GetString());
    }
    // A record: its element, named by the holder, holds the record's fields.
    template <class R, std::enable_if_t<kIsRecord<R>, int> = 0>
    void Write(const wchar_t* name, const R& record)
    {
        m_markup.AddElem(name);
        m_markup.IntoElem();
        record.SerializeFields(m_markup);
        m_markup.OutOfElem();
    }

    XML::CMarkup& m_markup;
};

// The unsigned form of the current element's data: as GetDataInt, except
// that values above the signed 32-bit range keep their value (up to
// 4294967295) instead of being clamped.
uint32_t ReadUInt(const XML::CMarkup& markup);
// The same, except that an empty element gives 0.
uint32_t ReadUIntOrZero(const XML::CMarkup& markup);

// Reads the current child of the markup into the first listed field whose
// name matches its tag.
class CFieldReader {
public:
    CFieldReader(XML::CMarkup& markup, const Utils::CStringW& tag) : m_markup(markup), m_tag(tag) {}

    template <class T>
    void Field(const wchar_t* name, T& value, bool = true)
    {
        if (Match(name))
            Read(value);
    }

    // A number whose empty element reads as 0 instead of -1.
    template <class T>
    void Int0(const wchar_t* name, T& value)
    {
        if (Match(name))
            ReadOrZero(value);
    }

    void Enum(const wchar_t* name, int32_t& value, const CEnumTable& table)
    {
        if (Match(name))
            value = table.FromText(m_markup.GetElemData());
    }
    void Enum(const wchar_t* name, Utils::COptional<int32_t>& value, const CEnumTable& table)
    {
        if (Match(name))
            value.Set(table.FromText(m_markup.GetElemData()));
    }

    template <class T>
    void List(const wchar_t* wrapper, const wchar_t* item, Utils::CArray<T>& list)
    {
        if (Match(wrapper))
            ReadItems(item, [&] { list.Add(ReadItem<T>()); });
    }
    void List(const wchar_t* wrapper, const wchar_t* item, Utils::CArray<int32_t>& list, const CEnumTable& table)
    {
        if (Match(wrapper))
            ReadItems(item, [&] { list.Add(table.FromText(m_markup.GetElemData())); });
    }

    template <class T>
    void Repeated(const wchar_t* item, Utils::CArray<T>& list)
    {
        if (Match(item))
            list.Add(ReadItem<T>());
    }
    void Repeated(const wchar_t* item, Utils::CArray<int32_t>& list, const CEnumTable& table)
    {
        if (Match(item))
            list.Add(table.FromText(m_markup.GetElemData()));
    }

private:
    bool Match(const wchar_t* name)
    {
        if (m_matched || !SameTag(m_tag.GetString(), name))
            return false;
        m_matched = true;
        return true;
    }

    // Runs 'readOne' for every child of the current element named 'item'.
    template <class Fn>
    void ReadItems(const wchar_t* item, Fn readOne)
    {
        m_markup.IntoElem();
        while (m_markup.FindElem()) {
            if (SameTag(m_markup.GetTagName().GetString(), item))
                readOne();
        }
        m_markup.OutOfElem();
    }

    // A list item is read into a value in its default state.
    template <class T>
    T ReadItem()
    {
        T item{};
        Read(item);
        return item;
    }

    void Read(int32_t& value) { value = m_markup.GetDataInt(); }
    void Read(uint32_t& value) { value = ReadUInt(m_markup); }
    void Read(uint8_t& value) { value = m_markup.GetDataByte(); }
    void Read(bool& value) { value = m_markup.GetDataBool(); }
    void Read(Utils::CStringW& value) { m_markup.GetElemData(value); }
    void Read(Utils::CDateTime& value) { value.Parse(m_markup.GetElemData()); }
    void ReadOrZero(int32_t& value) { value = m_markup.GetDataIntOrZero(); }
    void ReadOrZero(uint32_t& value) { value = ReadUIntOrZero(m_markup); }
    template <class T>
    void ReadOrZero(Utils::COptional<T>& value)
    {
        ReadOrZero(value.Value());
        value.SetPresent();
    }
    template <class T>
    void Read(Utils::COptional<T>& value)
    {
        Read(value.Value());
        value.SetPresent();
    }
    // A record is read in place: a second occurrence changes only what it carries.
    template <class R, std::enable_if_t<kIsRecord<R>, int> = 0>
    void Read(R& record)
    {
        m_markup.IntoElem();
        record.DeserializeFields(m_markup);
        m_markup.OutOfElem();
    }

    XML::CMarkup& m_markup;
    const Utils::CStringW& m_tag;
    bool m_matched = false;
};

// Collects the addresses of the listed fields, in order: those of the first
// kInline fields in the object itself, so that comparing a record of up to
// that many fields allocates nothing, the rest in a list.
class CFieldAddresses {
public:
    template <class T>
    void Field(const wchar_t*, T& value, bool = true)
    {
        Add(&value);
    }
    template <class T>
    void Int0(const wchar_t*, T& value)
    {
        Add(&value);
    }
    template <class T>
    void Enum(const wchar_t*, T& value, const CEnumTable&)
    {
        Add(&value);
    }
    template <class T, class... Table>
    void List(const wchar_t*, const wchar_t*, T& list, const Table&...)
    {
        Add(&list);
    }
    template <class T, class... Table>
    void Repeated(const wchar_t*, T& list, const Table&...)
    {
        Add(&list);
    }

    // The address of the field at the index, in the order listed.
    const void* At(std::size_t index) const { return index < kInline ? m_inline[index] : m_more[index - kInline]; }

private:
    static constexpr std::size_t kInline = 32;

    void Add(const void* address)
    {
        if (m_count < kInline)
            m_inline[m_count] = address;
        else
            m_more.push_back(address);
        ++m_count;
    }

    const void* m_inline[kInline]{};
    std::vector<const void*> m_more;
    std::size_t m_count = 0;
};

template <class T>
bool FieldValuesEqual(const T& a, const T& b);

// Compares the listed fields with those of another object of the same class,
// whose field addresses were collected by CFieldAddresses.
class CFieldComparer {
public:
    explicit CFieldComparer(const CFieldAddresses& other) : m_other(other) {}

    template <class T>
    void Field(const wchar_t*, T& value, bool = true)
    {
        Compare(value);
    }
    template <class T>
    void Int0(const wchar_t*, T& value)
    {
        Compare(value);
    }
    template <class T>
    void Enum(const wchar_t*, T& value, const CEnumTable&)
    {
        Compare(value);
    }
    template <class T, class... Table>
    void List(const wchar_t*, const wchar_t*, T& list, const Table&...)
    {
        Compare(list);
    }
    template <class T, class... Table>
    void Repeated(const wchar_t*, T& list, const Table&...)
    {
        Compare(list);
    }

    bool equal = true;

private:
    template <class T>
    void Compare(const T& value)
    {
        const T& other = *static_cast<const T*>(m_other.At(m_next++));
        equal = equal && FieldValuesEqual(value, other);
    }

    const CFieldAddresses& m_other;
    std::size_t m_next = 0;
};

template <class T>
struct SIsOptional : std::false_type {};
template <class T>
struct SIsOptional<Utils::COptional<T>> : std::true_type {};
template <class T>
struct SIsArray : std::false_type {};
template <class T>
struct SIsArray<Utils::CArray<T>> : std::true_type {};

// Field equality: records by their fields, optionals by flag and value,
// lists by count and entries in order, everything else by ==.
template <class T>
bool FieldValuesEqual(const T& a, const T& b)
{
    if constexpr (kIsRecord<T>) {
        return a.IsEqual(b);
    } else if constexpr (SIsOptional<T>::value) {
        return a.IsSet() == b.IsSet() && FieldValuesEqual(a.Get(), b.Get());
    } else if constexpr (SIsArray<T>::value) {
        if (a.GetCount() != b.GetCount())
            return false;
        for (unsigned i = 0; i < a.GetCount(); ++i) {
            if (!FieldValuesEqual(*a.GetAt(static_cast<int>(i)), *b.GetAt(static_cast<int>(i))))
                return false;
        }
        return true;
    } else {
        return a == b;
    }
}

// Base of every class that lists its fields (see the top of this file).
template <class Derived, class Base = Utils::CSerializable>
class CFieldSerializable : public Base {
public:
    using Base::Base;
    // The class's element name is shared by its objects: copying a record
    // copies no name. A name other than the one the class first gave is
    // the object's own.
    explicit CFieldSerializable(const wchar_t* elementName) : Base(SharedName(elementName), elementName) {}

    void SerializeFields(XML::CMarkup& markup) const override
    {
        Base::SerializeFields(markup);
        CFieldWriter writer(markup);
        Self().Fields(writer);
    }

    void DeserializeFields(XML::CMarkup& markup) override
    {
        Base::DeserializeFields(markup);
        markup.ResetMainPos();
        // One string for the walk's tag names, its storage reused.
        Utils::CStringW tag;
        while (markup.FindElem()) {
            markup.GetTagName(tag);
            CFieldReader reader(markup, tag);
            Self().Fields(reader);
        }
    }

    // True when the serializable parts and every listed field are equal.
    bool IsEqual(const Derived& other) const
    {
        if (!Base::operator==(other))
            return false;
        CFieldAddresses addresses;
        const_cast<Derived&>(other).Fields(addresses);
        CFieldComparer comparer(addresses);
        Self().Fields(comparer);
        return comparer.equal;
    }

private:
    // The class's first element name; null for another name.
    static const Utils::CStringW* SharedName(const wchar_t* elementName)
    {
        // Never freed, so that it outlives every record, static ones too.
        static const Utils::CStringW* const shared = new Utils::CStringW(elementName);
        return *shared == elementName ? shared : nullptr;
    }

    // Fields() only reads the object when writing or comparing it.
    Derived& Self() const { return const_cast<Derived&>(static_cast<const Derived&>(*this)); }
};

} // namespace Data

// A record's field code (its writer, reader and comparison, reached through
// its virtual functions), its copies and its destructor are compiled once,
// in the source file of the record's header, instead of in every file that
// creates, copies or destroys a record. The class declares its copy members
// with QELTO_RECORD_COPY_MEMBERS; the header lists its classes in a macro
// and hands that list QELTO_EXTERN_RECORD_CODE at its end; its source hands
// it QELTO_RECORD_CODE.
// NOLINTBEGIN(bugprone-macro-parentheses): Record names a class, not a value
#define QELTO_RECORD_COPY_MEMBERS(Record) \
    Record(const Record&);                \
    Record& operator=(const Record&);     \
    ~Record() override;
#define QELTO_EXTERN_RECORD_CODE(Record) extern template class Data::CFieldSerializable<Record>;
#define QELTO_RECORD_CODE(Record)                          \
    template class Data::CFieldSerializable<Record>;       \
    Record::Record(const Record&) = default;               \
    Record& Record::operator=(const Record&) = default;    \
    Record::~Record() = default;
// NOLINTEND(bugprone-macro-parentheses)
