/*
 * Turns a Value tree into aligned PER by walking the values and their TypeInfo side by side.
 * Encode starts the walk with Put, which picks the encoding by kind and comes back to itself, one
 * level deeper, for components, elements and alternatives. The bits go in order to one BitWriter,
 * except that the value inside an open type or an extension addition is first encoded in a writer
 * of its own. The first failure ends the walk and stays in the caller's Failure. The field layouts
 * have to match, bit for bit, what the Decoder reads.
 */
#include "asn1per/Bits.h"
#include "asn1per/Characters.h"
#include "asn1per/Codec.h"

#include <algorithm>

namespace asn1per {

// X.691 16.9-16.11, 17.6-17.8, 30.5.6-30.5.8: only contents of a fixed
// size of at most 16 bits go unaligned; a length in front (even one of two
// bits, as for SIZE (1..4) of 4-bit characters) makes them aligned.
bool AlignsContents(bool fixed, uint64_t mostBits)
{
    // Both coders ask here, so that they pad alike: a fixed two octets (16 bits) go unaligned, a
    // fixed three (24 bits) are aligned.
    return !(fixed && mostBits <= 16);
}

namespace {

// Holds references to the schema and the failure, so both must outlive it. The static helpers
// check nothing: their callers have to test ranges and sizes first.
class Encoder {
public:
    Encoder(const Schema& schema, Failure& failure) : m_schema(schema), m_failure(failure) {}

    Status Put(BitWriter& w, const Value& value, const TypeInfo& type, unsigned depth);

private:
    Status Fail(Status status, const TypeInfo& type, const BitWriter& w)
    {
        // Only the first failure is recorded, so the innermost type is the one named. Its position
        // counts from the start of the writer in use, which inside an open type is the inner one.
        if (m_failure.status == Status::Ok)
            m_failure = {status, type.name, w.BitCount()};
        return status;
    }

    // X.691 10.5.7: a constrained whole number, value - lower, in the range.
    static void Constrained(BitWriter& w, uint64_t offset, uint64_t range)
    {
        // A single possible value takes no bits at all, not even padding.
        if (range == 1)
            return;
        // Up to 255 values take the fewest bits, unaligned: offset 2 in a range of 4 is the bits
        // 10. A range of 256 takes eight bits too, but aligned.
        if (range != 0 && range <= 255) {
            w.Bits(offset, BitsFor(range));
        } else if (range == 256) {
            w.Align();
            w.Bits(offset, 8);
        } else if (range != 0 && range <= k64K) {
            w.Align();
            w.Bits(offset, 16);
        } else {
            // Larger ranges send the number of octets less one, then the offset in that many:
            // offset 256 in a range of 2^32 is 1 in two bits, padding, then 01 00. A range of all
            // 2^64 values arrives as 0, because Integer's upper - lower + 1 wraps, and range - 1
            // wraps back to the largest offset.
            const unsigned octets = OctetsFor(offset);
            w.Bits(octets - 1, BitsFor(OctetsFor(range - 1)));
            w.Align();
            w.Bits(offset, octets * 8);
        }
    }

    // X.691 11.9: the length determinant with the size constraint's bounds
    // and the `count` items, `put(first, n)` writing n of them. Without an
    // upper bound below 64K, 16K items or more go in fragments of 16K to
    // 64K items, each after its own header octet, and the rest (possibly
    // none) after a final length.
    template <typename PutItems>
    static Status Counted(BitWriter& w, uint64_t count, const Bounds& size, PutItems put)
    {
        if (size.hasUpper && size.upper < static_cast<int64_t>(k64K)) {
            // The count must already lie within the bounds, or the subtraction wraps; SizeCheck
            // sees to that.
            Constrained(w, count - static_cast<uint64_t>(size.lower),
                        static_cast<uint64_t>(size.upper - size.lower) + 1);
            return put(0, count);
        }
        // For example 81925 items go as C4 and 65536 items, C1 and 16384 items, then 05 and the
        // last five. Exactly 16384 items still end with a 00 octet, since the reader goes on until
        // it meets a length that is not a fragment's.
        for (uint64_t first = 0;;) {
            const uint64_t left = count - first;
            w.Align();
            if (left < 128) {
                w.Bits(left, 8);
                return put(first, left);
            }
            // The top bits 10 mark a length of two octets: 200 is written as 80 C8.
            if (left < k16K) {
                w.Bits(0x8000 | left, 16);
                return put(first, left);
            }
            // A header counts units of 16K, at most four, so the largest fragments go first.
            const uint64_t fragment = std::min<uint64_t>(left / k16K, 4);
            w.Bits(0xC0 | fragment, 8);
            if (Status s = put(first, fragment * k16K); s != Status::Ok)
                return s;
            first += fragment * k16K;
        }
    }

    // Octets after an unconstrained length: open types, object
    // identifiers, the strings aligned PER carries as octets.
    static void OpenOctets(BitWriter& w, const uint8_t* data, size_t count)
    {
        // The status can be dropped because this callback returns nothing but Ok.
        Counted(w, count, kUnbounded, [&](uint64_t first, uint64_t n) {
            if (n != 0)
                w.Octets(data + first, n);
            return Status::Ok;
        });
    }

    // For numbers that are usually small but have no upper bound: extension indexes and counts of
    // additions.
    static void NormallySmall(BitWriter& w, uint64_t n)
    {
        if (n < 64) {
            // Seven bits hold the leading 0 that marks the short form and the six bits of the
            // number: 5 is 0000101.
            w.Bits(n, 7);
            return;
        }
        // The long form, from 64 on: a 1 bit, padding, an octet count and the number, so 64 ends
        // in the octets 01 40.
        w.Bits(1, 1);
        const unsigned octets = OctetsFor(n);
        w.Align();
        w.Bits(octets, 8);
        w.Bits(n, octets * 8);
    }

    // The size constraint's extension bit and the bounds in force.
    Status SizeCheck(BitWriter& w, uint64_t count, const TypeInfo& type, Bounds& effective)
    {
        effective = type.size;
        // A missing bound admits every count on its side.
        const bool inRoot = (!type.size.hasLower || count >= static_cast<uint64_t>(type.size.lower)) &&
                            (!type.size.hasUpper || count <= static_cast<uint64_t>(type.size.upper));
        if (type.size.extensible) {
            // A size outside an extensible constraint is sent as if there were none: six items
            // under SIZE (1..4, ...) give a 1 bit, then the aligned length octet 06.
            w.Bits(inRoot ? 0 : 1, 1);
            if (!inRoot)
                effective = kUnbounded;
        } else if (!inRoot) {
            return Fail(Status::LengthOutOfRange, type, w);
        }
        // Counted subtracts the lower bound from the count, so it needs one even where the schema
        // gives none.
        if (!effective.hasLower)
            effective.lower = 0;
        effective.hasLower = true;
        return Status::Ok;
    }

    Status Integer(BitWriter& w, int64_t v, const TypeInfo& type);
    Status Strings(BitWriter& w, const Value& value, const TypeInfo& type);
    Status ObjectIdentifier(BitWriter& w, const Value& value, const TypeInfo& type);
    Status Sequence(BitWriter& w, const Value& value, const TypeInfo& type, unsigned depth);
    Status Choice(BitWriter& w, const Value& value, const TypeInfo& type, unsigned depth);
    // The value's complete encoding as an open type's octets.
    Status Contained(BitWriter& w, const Value& value, const TypeInfo& type, unsigned depth);
    Status OpenType(BitWriter& w, const Value& value, const TypeInfo& type, unsigned depth);

    const Schema& m_schema;
    Failure& m_failure;
};

Status Encoder::Integer(BitWriter& w, int64_t v, const TypeInfo& type)
{
    const Bounds& r = type.range;
    // Tested before any subtraction, so that the offsets below cannot go negative.
    const bool inRoot = (!r.hasLower || v >= r.lower) && (!r.hasUpper || v <= r.upper);
    if (r.extensible)
        w.Bits(inRoot ? 0 : 1, 1);
    else if (!inRoot)
        return Fail(Status::ValueOutOfRange, type, w);
    if (inRoot && r.hasLower && r.hasUpper) {
        // Subtracting as unsigned avoids signed overflow when the bounds lie far apart: from -5,
        // the value 3 has offset 8.
        Constrained(w, static_cast<uint64_t>(v) - static_cast<uint64_t>(r.lower),
                    static_cast<uint64_t>(r.upper) - static_cast<uint64_t>(r.lower) + 1);
        return Status::Ok;
    }
    // With only a lower bound the offset is never negative and goes without a sign bit: 255 above
    // a bound of 0 is 01 FF, where an unbounded 255 takes 02 00 FF.
    if (inRoot && r.hasLower) {
        const uint64_t offset = static_cast<uint64_t>(v) - static_cast<uint64_t>(r.lower);
        const unsigned octets = OctetsFor(offset);
        w.Align();
        w.Bits(octets, 8);
        w.Bits(offset, octets * 8);
        return Status::Ok;
    }
    unsigned octets = 1; // two's complement, fewest octets
    // 127 and -128 fit one octet, 128 needs two (00 80). Stopping at eight keeps the shift below
    // 64 bits.
    while (octets < 8 && !(v >= -(int64_t{1} << (8 * octets - 1)) && v < (int64_t{1} << (8 * octets - 1))))
        ++octets;
    w.Align();
    w.Bits(octets, 8);
    w.Bits(static_cast<uint64_t>(v), octets * 8);
    return Status::Ok;
}

Status Encoder::Strings(BitWriter& w, const Value& value, const TypeInfo& type)
{
    const bool bits = type.kind == Kind::BitString;
    const bool known = KnownMultiplier(type);
    if (type.kind == Kind::String && !known) { // octets, without a PER-visible size
        std::vector<uint8_t> octets;
        octets.reserve(value.text.size());
        for (char32_t c : value.text)
            octets.push_back(static_cast<uint8_t>(c)); // one octet a character, as read
        OpenOctets(w, octets.data(), octets.size());
        return Status::Ok;
    }
    const uint64_t count = bits ? static_cast<uint64_t>(value.number) : known ? value.text.size() : value.octets.size();
    // A bit string's length is in value.number and its bits are in value.octets, which must hold
    // them all: nine bits need two octets. Without this test the loop below would read past the
    // end.
    if (bits && (value.number < 0 || value.octets.size() * 8 < count))
        return Fail(Status::LengthOutOfRange, type, w);
    Bounds size;
    if (Status s = SizeCheck(w, count, type, size); s != Status::Ok)
        return s;
    const Characters characters(type);
    const unsigned unit = bits ? 1 : known ? characters.BitsPerCharacter() : 8;
    // A fixed size below 64K is known to the reader and sends no length; from 64K on it is sent in
    // fragments like any other.
    const bool fixed = size.Fixed() && size.upper < static_cast<int64_t>(k64K);
    // Without an upper bound the 0 does not matter, since such a size is not fixed and is aligned
    // anyway.
    const bool aligned = AlignsContents(fixed, size.hasUpper ? static_cast<uint64_t>(size.upper) * unit : 0);
    // Called once for each piece, with first as the index of its first item in the whole string.
    const auto put = [&](uint64_t first, uint64_t n) {
        // Aligned contents are aligned even when there are none: the
        // padding after a length of a few bits comes before what follows.
        if (aligned)
            w.Align();
        if (n == 0)
            return Status::Ok;
        if (bits) {
            // Bit 0 is the top bit of the first octet, the order in which the Decoder fills them.
            for (uint64_t i = first; i < first + n; ++i)
                w.Bits((value.octets[i / 8] >> (7 - i % 8)) & 1u, 1);
        } else if (known) {
            for (uint64_t i = first; i < first + n; ++i) {
                uint32_t field = 0;
                if (!characters.Encode(value.text[i], field))
                    return Fail(Status::BadCharacter, type, w);
                w.Bits(field, unit);
            }
        } else if (w.BitCount() % 8 == 0) {
            w.Octets(value.octets.data() + first, n);
        } else {
            // Only a fixed size of one or two octets comes here, as all other contents have been
            // aligned.
            for (uint64_t i = first; i < first + n; ++i)
                w.Bits(value.octets[i], 8);
        }
        return Status::Ok;
    };
    return fixed ? put(0, count) : Counted(w, count, size, put);
}

Status Encoder::ObjectIdentifier(BitWriter& w, const Value& value, const TypeInfo& type)
{
    const std::vector<uint32_t>& arcs = value.arcs;
    // The first two arcs share one number, first * 40 + second, so the second must stay below 40
    // under 0 and 1 for the reader to separate them.
    if (arcs.size() < 2 || arcs[0] > 2 || (arcs[0] < 2 && arcs[1] > 39))
        return Fail(Status::BadObjectIdentifier, type, w);
    std::vector<uint8_t> contents;
    for (size_t i = 1; i < arcs.size(); ++i) {
        // Starts at index 1 because the first arc is folded into the second: 1.3 gives 43 and
        // 2.999 gives 1079.
        uint64_t arc = i == 1 ? uint64_t{arcs[0]} * 40 + arcs[1] : arcs[i];
        uint8_t groups[10];
        int n = 0;
        // Groups of seven bits come out lowest first and are written back in reverse, with the top
        // bit set on all but the last: 1079 is 88 37. The do loop gives an arc of 0 its one octet.
        do {
            groups[n++] = static_cast<uint8_t>(arc & 0x7F);
            arc >>= 7;
        } while (arc != 0);
        while (n-- > 0)
            contents.push_back(static_cast<uint8_t>(groups[n] | (n > 0 ? 0x80 : 0)));
    }
    OpenOctets(w, contents.data(), contents.size());
    return Status::Ok;
}

Status Encoder::Contained(BitWriter& w, const Value& value, const TypeInfo& type, unsigned depth)
{
    // The length goes before the contents, so they must be finished first. A separate writer also
    // makes their padding count from their own first octet, as the Decoder's inner reader does.
    BitWriter inner;
    if (Status s = Put(inner, value, type, depth + 1); s != Status::Ok)
        return s;
    const std::vector<uint8_t> octets = inner.Take();
    OpenOctets(w, octets.data(), octets.size());
    return Status::Ok;
}

Status Encoder::OpenType(BitWriter& w, const Value& value, const TypeInfo& type, unsigned depth)
{
    if (type.element < 0 || value.items.empty()) { // contents given as octets
        OpenOctets(w, value.octets.data(), value.octets.size());
        return Status::Ok;
    }
    return Contained(w, value.items.front(), m_schema.Type(type.element), depth);
}

Status Encoder::Sequence(BitWriter& w, const Value& value, const TypeInfo& type, unsigned depth)
{
    // A decoded value ends at its last present component.
    if (value.items.size() > type.ComponentCount())
        return Fail(Status::WrongType, type, w);
    // Components past the end of items count as absent.
    const auto present = [&value](uint32_t i) { return i < value.items.size() && value.items[i].present; };
    // The bitmap must reach the highest addition held: with two known additions and an unknown one
    // at index 4 it has five bits.
    uint32_t additions = type.additions;
    bool extended = !value.unknownAdditions.empty();
    for (const auto& unknown : value.unknownAdditions)
        additions = std::max(additions, unknown.first + 1);
    for (uint32_t i = type.root; i < type.ComponentCount(); ++i)
        extended = extended || present(i);
    if (type.extensible)
        w.Bits(extended ? 1 : 0, 1);
    // All presence bits precede the first component's contents, hence two passes over the root.
    for (uint32_t i = 0; i < type.root; ++i) {
        const Component& c = m_schema.ComponentOf(type, i);
        if (c.flags & kOptional)
            w.Bits(present(i) ? 1 : 0, 1);
        else if (!present(i))
            return Fail(Status::MissingComponent, type, w);
    }
    for (uint32_t i = 0; i < type.root; ++i) {
        if (!present(i))
            continue;
        const Component& c = m_schema.ComponentOf(type, i);
        if (Status s = Put(w, value.items[i], m_schema.Type(c.type), depth + 1); s != Status::Ok)
            return s;
    }
    if (!extended)
        return Status::Ok;
    // Unknown additions are indexed by position, so that they go out in order among the known
    // ones, whatever their order in the value.
    std::vector<const std::vector<uint8_t>*> raw(additions, nullptr);
    for (const auto& unknown : value.unknownAdditions)
        raw[unknown.first] = &unknown.second;
    // The count is sent less one, so five additions are written as 4. There is at least one
    // whenever extended is set.
    NormallySmall(w, additions - 1);
    for (uint32_t a = 0; a < additions; ++a)
        w.Bits((a < type.additions && present(type.root + a)) || raw[a] != nullptr ? 1 : 0, 1);
    for (uint32_t a = 0; a < additions; ++a) {
        // The bitmap above and this loop must agree on what is present. If an index has both a
        // known component and raw octets, the component is written.
        if (a < type.additions && present(type.root + a)) {
            const Component& c = m_schema.ComponentOf(type, type.root + a);
            if (Status s = Contained(w, value.items[type.root + a], m_schema.Type(c.type), depth); s != Status::Ok)
                return s;
        } else if (raw[a] != nullptr) {
            OpenOctets(w, raw[a]->data(), raw[a]->size());
        }
    }
    return Status::Ok;
}

Status Encoder::Choice(BitWriter& w, const Value& value, const TypeInfo& type, unsigned depth)
{
    if (value.number < 0)
        return Fail(Status::NoAlternative, type, w);
    const uint64_t index = static_cast<uint64_t>(value.number);
    const bool known = index < type.ComponentCount();
    if (!known && !type.extensible)
        return Fail(Status::NoAlternative, type, w);
    const bool addition = index >= type.root;
    if (!known) {
        // An alternative the schema does not know goes back as the octets it was read with, after
        // its extension bit and index.
        w.Bits(1, 1);
        NormallySmall(w, index - type.root);
        OpenOctets(w, value.octets.data(), value.octets.size());
        return Status::Ok;
    }
    const TypeInfo& chosen = m_schema.Type(m_schema.ComponentOf(type, static_cast<uint32_t>(index)).type);
    // A decoded NULL alternative is kept without a value of its own.
    static const Value kNull;
    // Tested before anything is written for the choice.
    if (value.items.empty() && chosen.kind != Kind::Null)
        return Fail(Status::NoAlternative, type, w);
    // kNull has no type, which does no harm: Put goes by the chosen type and reads nothing from
    // the value of a NULL.
    const Value& alternative = value.items.empty() ? kNull : value.items.front();
    if (type.extensible)
        w.Bits(addition ? 1 : 0, 1);
    if (!addition) {
        Constrained(w, index, type.root);
        return Put(w, alternative, chosen, depth + 1);
    }
    // Additions are numbered from the end of the root: with three root alternatives, index 4 is
    // sent as 1.
    NormallySmall(w, index - type.root);
    return Contained(w, alternative, chosen, depth);
}

Status Encoder::Put(BitWriter& w, const Value& value, const TypeInfo& type, unsigned depth)
{
    // Nested types and open types both add to depth, which bounds the recursion for types that
    // contain themselves.
    if (depth > kMaxDepth)
        return Fail(Status::TooDeep, type, w);
    switch (type.kind) {
    case Kind::Boolean:
        w.Bits(value.number != 0 ? 1 : 0, 1);
        return Status::Ok;
    case Kind::Null:
        return Status::Ok;
    case Kind::Integer:
        return Integer(w, value.number, type);
    case Kind::Enumerated: {
        // An item beyond the known ones was read from a later version.
        const bool addition = value.number >= type.root;
        // Without an extension bit there is no way to send an item past the root.
        if (value.number < 0 || (addition && !type.extensible))
            return Fail(Status::ValueOutOfRange, type, w);
        if (type.extensible)
            w.Bits(addition ? 1 : 0, 1);
        if (addition)
            NormallySmall(w, static_cast<uint64_t>(value.number) - type.root);
        else
            Constrained(w, static_cast<uint64_t>(value.number), type.root);
        return Status::Ok;
    }
    case Kind::BitString:
    case Kind::OctetString:
    case Kind::String:
        return Strings(w, value, type);
    case Kind::ObjectIdentifier:
        return ObjectIdentifier(w, value, type);
    case Kind::Sequence:
        return Sequence(w, value, type, depth);
    case Kind::SequenceOf: {
        Bounds size;
        if (Status s = SizeCheck(w, value.items.size(), type, size); s != Status::Ok)
            return s;
        // Takes a range because Counted may split a long list into fragments, each with its own
        // header.
        const auto put = [&](uint64_t first, uint64_t n) {
            for (uint64_t i = first; i < first + n; ++i)
                if (Status s = Put(w, value.items[i], m_schema.Type(type.element), depth + 1); s != Status::Ok)
                    return s;
            return Status::Ok;
        };
        if (size.Fixed() && size.upper < static_cast<int64_t>(k64K))
            return put(0, value.items.size());
        return Counted(w, value.items.size(), size, put);
    }
    case Kind::Choice:
        return Choice(w, value, type, depth);
    case Kind::OpenType:
        return OpenType(w, value, type, depth);
    }
    return Fail(Status::WrongType, type, w);
}

} // namespace

Status Encode(const Value& value, std::vector<uint8_t>& out, Failure& failure)
{
    failure = Failure();
    // The schema and type come from the value itself, and the walk below dereferences both.
    if (value.schema() == nullptr || value.type() == nullptr) {
        failure = {Status::WrongType, "(no type)", 0};
        return Status::WrongType;
    }
    BitWriter w;
    Encoder encoder(*value.schema(), failure);
    if (Status s = encoder.Put(w, value, *value.type(), 0); s != Status::Ok)
        return s;
    // The caller's buffer is replaced only on success; after a failure it keeps what it held.
    out = w.Take();
    return Status::Ok;
}

} // namespace asn1per
