#include "asn1per/Bits.h"
#include "asn1per/Characters.h"
#include "asn1per/Codec.h"

#include <algorithm>

namespace asn1per {

namespace {

class Decoder {
public:
    // `budget`: how many values (components, alternatives, elements) the
    // input may make, so that the memory a decoding takes stays within a
    // multiple of its input, whatever few bits its elements take (none for
    // a NULL, three for a CHOICE of a NULL).
    Decoder(const Schema& schema, Failure& failure, uint64_t budget)
        : m_schema(schema), m_failure(failure), m_budget(budget)
    {
    }

    Status Get(BitReader& r, Value& value, const TypeInfo& type, unsigned depth);

private:
    Status Fail(Status status, const TypeInfo& type, const BitReader& r)
    {
        if (m_failure.status == Status::Ok)
            m_failure = {status, type.name, r.Position()};
        return status;
    }

    // Takes `values` out of the budget, before they are made.
    Status Spend(uint64_t values, const TypeInfo& type, const BitReader& r)
    {
        if (values > m_budget)
            return Fail(Status::TooManyValues, type, r);
        m_budget -= values;
        return Status::Ok;
    }

    Status Read(BitReader& r, unsigned bits, uint64_t& value, const TypeInfo& type)
    {
        return r.Bits(bits, value) ? Status::Ok : Fail(Status::Truncated, type, r);
    }

    Status AlignedRead(BitReader& r, unsigned bits, uint64_t& value, const TypeInfo& type)
    {
        return r.Align() && r.Bits(bits, value) ? Status::Ok : Fail(Status::Truncated, type, r);
    }

    // The extension bit of an extensible type, else 0.
    Status ExtensionBit(BitReader& r, bool extensible, uint64_t& bit, const TypeInfo& type)
    {
        bit = 0;
        return extensible ? Read(r, 1, bit, type) : Status::Ok;
    }

    Status Constrained(BitReader& r, uint64_t range, uint64_t& offset, const TypeInfo& type)
    {
        offset = 0;
        if (range == 1)
            return Status::Ok;
        if (range != 0 && range <= 255)
            return Read(r, BitsFor(range), offset, type);
        if (range == 256)
            return AlignedRead(r, 8, offset, type);
        if (range != 0 && range <= k64K)
            return AlignedRead(r, 16, offset, type);
        uint64_t octets = 0;
        if (Status s = Read(r, BitsFor(OctetsFor(range - 1)), octets, type); s != Status::Ok)
            return s;
        if (Status s = AlignedRead(r, static_cast<unsigned>(octets + 1) * 8, offset, type); s != Status::Ok)
            return s;
        if (range != 0 && offset >= range)
            return Fail(Status::ValueOutOfRange, type, r);
        return Status::Ok;
    }

    // X.691 11.9: the length determinant with the size constraint's bounds,
    // then `get(n)` reading n items. Without an upper bound below 64K, a
    // header octet of 16K to 64K items starts a fragment, which more
    // follow until one with a final length (possibly of none); `count`
    // comes back as the items in all.
    template <typename GetItems>
    Status Counted(BitReader& r, const Bounds& size, uint64_t& count, const TypeInfo& type, GetItems get)
    {
        if (size.hasUpper && size.upper < static_cast<int64_t>(k64K)) {
            const uint64_t range = static_cast<uint64_t>(size.upper - size.lower) + 1;
            if (Status s = Constrained(r, range, count, type); s != Status::Ok)
                return s;
            if (count >= range)
                return Fail(Status::LengthOutOfRange, type, r);
            count += static_cast<uint64_t>(size.lower);
            return get(count);
        }
        count = 0;
        for (bool last = false; !last;) {
            uint64_t n = 0;
            if (Status s = AlignedRead(r, 8, n, type); s != Status::Ok)
                return s;
            last = (n & 0xC0) != 0xC0;
            if ((n & 0xC0) == 0x80) {
                uint64_t low = 0;
                if (Status s = Read(r, 8, low, type); s != Status::Ok)
                    return s;
                n = ((n & 0x3F) << 8) | low;
            } else if (!last) {
                n = (n & 0x3F) * k16K;
                if (n == 0 || n > k64K)
                    return Fail(Status::BadFragment, type, r);
            }
            count += n;
            if ((size.hasUpper && count > static_cast<uint64_t>(size.upper)) ||
                (last && count < static_cast<uint64_t>(size.lower)))
                return Fail(Status::LengthOutOfRange, type, r);
            if (Status s = get(n); s != Status::Ok)
                return s;
        }
        return Status::Ok;
    }

    Status NormallySmall(BitReader& r, uint64_t& n, const TypeInfo& type)
    {
        uint64_t large = 0;
        if (Status s = Read(r, 1, large, type); s != Status::Ok)
            return s;
        if (large == 0)
            return Read(r, 6, n, type);
        uint64_t octets = 0;
        if (Status s = AlignedRead(r, 8, octets, type); s != Status::Ok)
            return s;
        if (octets == 0 || octets > 4) // far beyond any index a schema holds
            return Fail(Status::ValueOutOfRange, type, r);
        return Read(r, static_cast<unsigned>(octets) * 8, n, type);
    }

    Status SizeBounds(BitReader& r, const TypeInfo& type, Bounds& effective)
    {
        effective = type.size;
        uint64_t outside = 0;
        if (Status s = ExtensionBit(r, type.size.extensible, outside, type); s != Status::Ok)
            return s;
        if (outside != 0)
            effective = kUnbounded;
        if (!effective.hasLower)
            effective.lower = 0;
        effective.hasLower = true;
        return Status::Ok;
    }

    // Octets after an unconstrained length (an open type's, an object
    // identifier's, a string's that aligned PER carries as octets): read in
    // place when they come in one piece, else joined in `joined`.
    Status OpenOctets(BitReader& r, const uint8_t*& data, uint64_t& count, std::vector<uint8_t>& joined,
                      const TypeInfo& type)
    {
        data = nullptr;
        return Counted(r, kUnbounded, count, type, [&](uint64_t n) {
            const uint8_t* part = nullptr;
            if (!r.Octets(n, part))
                return Fail(Status::Truncated, type, r);
            if (count == n) { // the first piece
                data = part;
                return Status::Ok;
            }
            if (joined.empty())
                joined.assign(data, data + (count - n));
            joined.insert(joined.end(), part, part + n);
            data = joined.data();
            return Status::Ok;
        });
    }

    Status RawOpenType(BitReader& r, std::vector<uint8_t>& octets, const TypeInfo& type)
    {
        const uint8_t* data = nullptr;
        uint64_t count = 0;
        std::vector<uint8_t> joined;
        if (Status s = OpenOctets(r, data, count, joined, type); s != Status::Ok)
            return s;
        if (!joined.empty())
            octets = std::move(joined);
        else
            octets.assign(data, data + count);
        return Status::Ok;
    }

    Status Contained(BitReader& r, Value& value, const TypeInfo& type, const TypeInfo& container, unsigned depth)
    {
        const uint8_t* data = nullptr;
        uint64_t count = 0;
        std::vector<uint8_t> joined;
        if (Status s = OpenOctets(r, data, count, joined, container); s != Status::Ok)
            return s;
        BitReader inner(data, count);
        return Get(inner, value, type, depth + 1);
    }

    // Room for a list that is full, before its next element: for its first
    // piece, the piece's count (no more than the bits left, for elements of
    // no bits), or, for a piece of 16K elements or more, room for a sample
    // of them; past that, room for as many elements as the input left holds
    // at the bits its elements took so far (and an eighth more), or half as
    // many more if that is more. `more`: the elements of the piece still to
    // come, charged already; never beyond what the budget lets it hold. So
    // a list in many pieces is moved once or twice, not at each piece, and
    // its room follows what its input holds.
    void Grow(std::vector<Value>& items, uint64_t more, uint64_t listBits, uint64_t leftBits) const
    {
        constexpr uint64_t kSample = 4096;
        const uint64_t size = items.size();
        uint64_t room = size + more + m_budget; // the most the budget lets it hold
        if (size == 0) {
            room = std::min(room, more < k16K ? std::min(more, leftBits + 1) : kSample);
        } else if (listBits != 0 && leftBits / listBits < room / size) {
            const uint64_t projected = size + leftBits * size / listBits;
            room = std::min(room, std::max(projected + projected / 8, size + size / 2 + 1));
        }
        items.reserve(room);
    }

    Status Integer(BitReader& r, Value& value, const TypeInfo& type);
    Status Strings(BitReader& r, Value& value, const TypeInfo& type);
    Status ObjectIdentifier(BitReader& r, Value& value, const TypeInfo& type);
    Status Sequence(BitReader& r, Value& value, const TypeInfo& type, unsigned depth);
    Status Choice(BitReader& r, Value& value, const TypeInfo& type, unsigned depth);

    const Schema& m_schema;
    Failure& m_failure;
    uint64_t m_budget;
};

Status Decoder::Integer(BitReader& r, Value& value, const TypeInfo& type)
{
    const Bounds& b = type.range;
    uint64_t outside = 0;
    if (Status s = ExtensionBit(r, b.extensible, outside, type); s != Status::Ok)
        return s;
    if (outside == 0 && b.hasLower && b.hasUpper) {
        uint64_t offset = 0;
        const uint64_t range = static_cast<uint64_t>(b.upper) - static_cast<uint64_t>(b.lower) + 1;
        if (Status s = Constrained(r, range, offset, type); s != Status::Ok)
            return s;
        if (range != 0 && offset >= range)
            return Fail(Status::ValueOutOfRange, type, r);
        value.number = static_cast<int64_t>(static_cast<uint64_t>(b.lower) + offset);
        return Status::Ok;
    }
    uint64_t octets = 0;
    uint64_t raw = 0;
    if (Status s = Counted(r, Bounds{true, false, false, 1, 0}, octets, type,
                           [&](uint64_t n) {
                               return n > 8 ? Fail(Status::TooLarge, type, r)
                                            : Read(r, static_cast<unsigned>(n) * 8, raw, type);
                           });
        s != Status::Ok)
        return s;
    if (outside == 0 && b.hasLower) {
        const uint64_t result = static_cast<uint64_t>(b.lower) + raw;
        if (b.lower >= 0 && result < raw)
            return Fail(Status::TooLarge, type, r);
        value.number = static_cast<int64_t>(result);
        if (value.number < b.lower)
            return Fail(Status::TooLarge, type, r);
        return Status::Ok;
    }
    const unsigned shift = 64 - static_cast<unsigned>(octets) * 8;
    value.number = shift == 0 ? static_cast<int64_t>(raw) : static_cast<int64_t>(raw << shift) >> shift;
    return Status::Ok;
}

Status Decoder::Strings(BitReader& r, Value& value, const TypeInfo& type)
{
    const bool bits = type.kind == Kind::BitString;
    const bool known = KnownMultiplier(type);
    if (type.kind == Kind::String && !known) { // octets, without a PER-visible size
        std::vector<uint8_t> octets;
        if (Status s = RawOpenType(r, octets, type); s != Status::Ok)
            return s;
        value.text.assign(octets.begin(), octets.end());
        return Status::Ok;
    }
    Bounds size;
    if (Status s = SizeBounds(r, type, size); s != Status::Ok)
        return s;
    const Characters characters(type);
    const unsigned unit = bits ? 1 : known ? characters.BitsPerCharacter() : 8;
    const bool fixed = size.Fixed() && size.upper < static_cast<int64_t>(k64K);
    const bool aligned = AlignsContents(fixed, size.hasUpper ? static_cast<uint64_t>(size.upper) * unit : 0);
    uint64_t done = 0; // items read before this piece
    const auto get = [&](uint64_t n) {
        // The padding of aligned contents comes also before none.
        if ((aligned && !r.Align()) || n * unit > r.Left()) // before anything is allocated for it
            return Fail(Status::Truncated, type, r);
        if (n == 0)
            return Status::Ok;
        uint64_t field = 0;
        if (bits) {
            value.octets.resize((done + n + 7) / 8, 0);
            for (uint64_t i = done; i < done + n; ++i) {
                r.Bits(1, field);
                value.octets[i / 8] |= static_cast<uint8_t>(field << (7 - i % 8));
            }
            value.number = static_cast<int64_t>(done + n);
        } else if (known) {
            value.text.reserve(done + n);
            for (uint64_t i = 0; i < n; ++i) {
                r.Bits(unit, field);
                char32_t c = 0;
                if (!characters.Decode(static_cast<uint32_t>(field), c))
                    return Fail(Status::BadCharacter, type, r);
                value.text.push_back(c);
            }
        } else if (r.Position() % 8 == 0) {
            const uint8_t* data = nullptr;
            r.Octets(n, data);
            value.octets.insert(value.octets.end(), data, data + n);
        } else {
            for (uint64_t i = 0; i < n; ++i) {
                r.Bits(8, field);
                value.octets.push_back(static_cast<uint8_t>(field));
            }
        }
        done += n;
        return Status::Ok;
    };
    uint64_t count = 0;
    return fixed ? get(static_cast<uint64_t>(size.upper)) : Counted(r, size, count, type, get);
}

Status Decoder::ObjectIdentifier(BitReader& r, Value& value, const TypeInfo& type)
{
    const uint8_t* data = nullptr;
    uint64_t count = 0;
    std::vector<uint8_t> joined;
    if (Status s = OpenOctets(r, data, count, joined, type); s != Status::Ok)
        return s;
    if (count == 0 || (data[count - 1] & 0x80) != 0)
        return Fail(Status::BadObjectIdentifier, type, r);
    uint64_t arc = 0;
    for (uint64_t i = 0; i < count; ++i) {
        if (arc == 0 && data[i] == 0x80) // a leading zero group
            return Fail(Status::BadObjectIdentifier, type, r);
        arc = (arc << 7) | (data[i] & 0x7F);
        if (arc > 0xFFFFFFFFull + 80)
            return Fail(Status::BadObjectIdentifier, type, r);
        if (data[i] & 0x80)
            continue;
        if (value.arcs.empty()) {
            const uint32_t first = arc < 40 ? 0 : arc < 80 ? 1 : 2;
            value.arcs.push_back(first);
            value.arcs.push_back(static_cast<uint32_t>(arc - first * 40));
        } else {
            if (arc > 0xFFFFFFFFull)
                return Fail(Status::BadObjectIdentifier, type, r);
            value.arcs.push_back(static_cast<uint32_t>(arc));
        }
        arc = 0;
    }
    return Status::Ok;
}

Status Decoder::Sequence(BitReader& r, Value& value, const TypeInfo& type, unsigned depth)
{
    uint64_t extended = 0;
    if (Status s = ExtensionBit(r, type.extensible, extended, type); s != Status::Ok)
        return s;
    // The presence bits of the optional root components, read again from
    // a copy of the reader as the components are made: up to the last
    // present one, the absent ones before it taking their bit each.
    const BitReader bitmap = r;
    uint32_t made = 0;
    for (uint32_t i = 0; i < type.root; ++i) {
        uint64_t present = 1;
        if (m_schema.ComponentOf(type, i).flags & kOptional) {
            if (Status s = Read(r, 1, present, type); s != Status::Ok)
                return s;
        }
        if (present != 0)
            made = i + 1;
    }
    if (Status s = Spend(made, type, r); s != Status::Ok)
        return s;
    value.items.reserve(extended != 0 ? type.ComponentCount() : made);
    BitReader bits = bitmap;
    for (uint32_t i = 0; i < made; ++i) {
        const Component& c = m_schema.ComponentOf(type, i);
        uint64_t present = 1;
        if (c.flags & kOptional)
            bits.Bits(1, present);
        value.items.emplace_back(m_schema, m_schema.Type(c.type), Value::Unfilled()).present = present != 0;
    }
    for (uint32_t i = 0; i < made; ++i) {
        if (!value.items[i].present)
            continue;
        const Component& c = m_schema.ComponentOf(type, i);
        if (Status s = Get(r, value.items[i], m_schema.Type(c.type), depth + 1); s != Status::Ok)
            return s;
    }
    if (extended == 0)
        return Status::Ok;
    uint64_t additions = 0;
    if (Status s = NormallySmall(r, additions, type); s != Status::Ok)
        return s;
    ++additions;
    if (additions > r.Left()) // one bit each
        return Fail(Status::Truncated, type, r);
    bits = r;
    for (uint64_t skip = additions; skip > 0;) {
        const unsigned n = skip < 64 ? static_cast<unsigned>(skip) : 64;
        uint64_t ignored = 0;
        r.Bits(n, ignored);
        skip -= n;
    }
    for (uint64_t a = 0; a < additions; ++a) {
        uint64_t present = 0;
        bits.Bits(1, present);
        if (present == 0)
            continue;
        if (a < type.additions) {
            const uint32_t i = type.root + static_cast<uint32_t>(a);
            if (Status s = Spend(i + 1 - value.items.size(), type, r); s != Status::Ok)
                return s;
            while (value.items.size() <= i) // the additions before it, absent
                value.items.push_back(Value::Absent(
                    m_schema, m_schema.Type(m_schema.ComponentOf(type, static_cast<uint32_t>(value.items.size())).type)));
            const Component& c = m_schema.ComponentOf(type, i);
            if (Status s = Contained(r, value.items[i], m_schema.Type(c.type), type, depth); s != Status::Ok)
                return s;
            value.items[i].present = true;
            continue;
        }
        value.unknownAdditions.emplace_back(static_cast<uint32_t>(a), std::vector<uint8_t>());
        if (Status s = RawOpenType(r, value.unknownAdditions.back().second, type); s != Status::Ok)
            return s;
    }
    return Status::Ok;
}

Status Decoder::Choice(BitReader& r, Value& value, const TypeInfo& type, unsigned depth)
{
    uint64_t addition = 0;
    if (Status s = ExtensionBit(r, type.extensible, addition, type); s != Status::Ok)
        return s;
    uint64_t index = 0;
    if (addition == 0) {
        if (Status s = Constrained(r, type.root, index, type); s != Status::Ok)
            return s;
        if (index >= type.root)
            return Fail(Status::ValueOutOfRange, type, r);
    } else {
        if (Status s = NormallySmall(r, index, type); s != Status::Ok)
            return s;
        index += type.root;
    }
    value.number = static_cast<int64_t>(index);
    value.items.clear();
    if (index >= type.ComponentCount()) // an alternative this schema does not know
        return RawOpenType(r, value.octets, type);
    const TypeInfo& chosen = m_schema.Type(m_schema.ComponentOf(type, static_cast<uint32_t>(index)).type);
    if (chosen.kind == Kind::Null) { // kept as the choice alone, without a value of its own
        if (addition == 0)
            return Status::Ok;
        const uint8_t* data = nullptr;
        uint64_t count = 0;
        std::vector<uint8_t> joined;
        return OpenOctets(r, data, count, joined, type);
    }
    if (Status s = Spend(1, type, r); s != Status::Ok)
        return s;
    value.items.emplace_back(m_schema, chosen, Value::Unfilled());
    if (addition != 0)
        return Contained(r, value.items.front(), chosen, type, depth);
    return Get(r, value.items.front(), chosen, depth + 1);
}

Status Decoder::Get(BitReader& r, Value& value, const TypeInfo& type, unsigned depth)
{
    if (depth > kMaxDepth)
        return Fail(Status::TooDeep, type, r);
    uint64_t field = 0;
    switch (type.kind) {
    case Kind::Boolean:
        if (Status s = Read(r, 1, field, type); s != Status::Ok)
            return s;
        value.number = static_cast<int64_t>(field);
        return Status::Ok;
    case Kind::Null:
        return Status::Ok;
    case Kind::Integer:
        return Integer(r, value, type);
    case Kind::Enumerated: {
        uint64_t addition = 0;
        if (Status s = ExtensionBit(r, type.extensible, addition, type); s != Status::Ok)
            return s;
        if (addition != 0) {
            if (Status s = NormallySmall(r, field, type); s != Status::Ok)
                return s;
            value.number = static_cast<int64_t>(field + type.root); // possibly one this schema does not know
            return Status::Ok;
        }
        if (Status s = Constrained(r, type.root, field, type); s != Status::Ok)
            return s;
        if (field >= type.root)
            return Fail(Status::ValueOutOfRange, type, r);
        value.number = static_cast<int64_t>(field);
        return Status::Ok;
    }
    case Kind::BitString:
    case Kind::OctetString:
    case Kind::String:
        return Strings(r, value, type);
    case Kind::ObjectIdentifier:
        return ObjectIdentifier(r, value, type);
    case Kind::Sequence:
        return Sequence(r, value, type, depth);
    case Kind::SequenceOf: {
        Bounds size;
        if (Status s = SizeBounds(r, type, size); s != Status::Ok)
            return s;
        const TypeInfo& element = m_schema.Type(type.element);
        value.items.clear();
        const size_t start = r.Position();
        const auto get = [&](uint64_t n) {
            if (Status s = Spend(n, type, r); s != Status::Ok)
                return s;
            for (uint64_t i = 0; i < n; ++i) {
                if (value.items.size() == value.items.capacity())
                    Grow(value.items, n - i, r.Position() - start, r.Left());
                value.items.emplace_back(m_schema, element, Value::Unfilled());
                if (Status s = Get(r, value.items.back(), element, depth + 1); s != Status::Ok)
                    return s;
            }
            return Status::Ok;
        };
        uint64_t count = 0;
        if (size.Fixed() && size.upper < static_cast<int64_t>(k64K))
            return get(static_cast<uint64_t>(size.upper));
        if (Status s = Counted(r, size, count, type, get); s != Status::Ok)
            return s;
        // Room projected for input that turned out to hold more than the
        // list (a list inside a list) is given back.
        if (value.items.capacity() > value.items.size() + value.items.size() / 2)
            value.items.shrink_to_fit();
        return Status::Ok;
    }
    case Kind::Choice:
        return Choice(r, value, type, depth);
    case Kind::OpenType: {
        if (type.element < 0)
            return RawOpenType(r, value.octets, type);
        value.items.clear();
        if (Status s = Spend(1, type, r); s != Status::Ok)
            return s;
        value.items.emplace_back(m_schema, m_schema.Type(type.element), Value::Unfilled());
        return Contained(r, value.items.front(), m_schema.Type(type.element), type, depth);
    }
    }
    return Fail(Status::WrongType, type, r);
}

// The values a decoding may make beside the PDU's own, each charged as it
// is made (elements, alternatives other than a NULL, components up to a
// SEQUENCE's last present one; never an absent trailing component or an
// extension addition that is not there): as many as a value of a few
// thousand components, and eight for each octet of its input, counted up to
// the largest message a TPKT or a datagram carries. In the built-in
// modules no value makes more than one value for each bit it takes (the
// densest: a list of H.263 mode flags, BOOLEANs), so whatever a peer sends
// in one message is decoded; a list of elements that take no bits or a few
// (NULLs, a CHOICE of a NULL) in a larger input is refused once it has made
// what the largest message may make. At 160 octets a value, the values of
// a decoding take at most about 85 MB, whatever its input.
constexpr uint64_t kValueBudget = 4096;
constexpr uint64_t kValuesPerOctet = 8;
constexpr uint64_t kLargestMessage = 65535;

} // namespace

Status Decode(const Schema& schema, const TypeInfo& type, const uint8_t* data, size_t length, Value& out, size_t& used,
              Failure& failure)
{
    failure = Failure();
    used = 0;
    BitReader r(data, length);
    Value value(schema, type, Value::Unfilled());
    Decoder decoder(schema, failure, kValueBudget + std::min<uint64_t>(length, kLargestMessage) * kValuesPerOctet);
    if (Status s = decoder.Get(r, value, type, 0); s != Status::Ok)
        return s;
    used = std::max<size_t>(r.OctetsUsed(), length == 0 ? 0 : 1);
    out = std::move(value);
    return Status::Ok;
}

} // namespace asn1per
