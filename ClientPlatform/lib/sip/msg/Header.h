#pragma once
// The base of every header of a message. A header lives in its message's
// arena, filed in the message's slot for its type; the type is both the
// header's kind and that slot. The registry turns a header name (full or
// compact, without regard to case) into a type: a switch on the name's
// length, then a comparison with the few names of that length.
#include "sip/core/FastHash.h"
#include "sip/core/FastHashTable.h"
#include "sip/core/String8.h"
#include "sip/core/SubStr.h"
#include "sip/core/VBase.h"

#include <cstdint>
#include <cstring>

namespace com { namespace qelto { namespace sip {

class Builder;
class Parser;
class RStore;
class RStoreBase;
class _Message;

class Header : public VBase {
public:
    enum Type : int32_t {
        NONE = 0,
#include "sip/msg/HeaderTypes.inc"
        TYPE_COUNT
    };

    // The registry rows: an empty row, one per named type, the extension row
    // (empty name) and a closing empty row.
    static const HeaderName sHeaderName[];
    static const uint32_t sHeaderNameCount;

    Header() = default;
    Header(RStore* store, Type type) : mStore(store), mType(type) {}
    Header(const Header& other) = default;
    Header& operator=(const Header& other) = default;

    Type getType() const { return mType; }
    operator Type() const { return mType; }
    RStoreBase* getStore() const;
    _Message* getMessage() const;
    operator RStore*() const { return mStore; }
    // The registry name of the type, and its compact form (the name when
    // there is none).
    string8 getLongName() const { return string8(longName(mType)); }
    operator string8() const { return getLongName(); }
    string8 getShortName() const;
    static const char* longName(Type type);
    // The name the header class writes (its usual capitalisation).
    static const char* writtenName(Type type);

    // A zero-terminated copy in the message's arena (a text already there is
    // returned as it is); null without a store.
    char* AllocateString(const char* text);
    char* AllocateString(const char* text, int32_t length);
    char* AllocateString(const SubStr& text);

    // Moves this header to the front of its slot: whether it is first now.
    bool makeFirst();

    virtual int Build(Builder& builder) const;
    // From a header of the same class: copies every member and then each
    // text into this header's message.
    virtual int Copy(const Header& other);
    virtual int Parse(Parser& parser);
    virtual Header* CopyTo(RStoreBase* store);

    void ToWire() override;
    void FromWire() override;

    // The type of a scanned, case-folded name; of a text compared exactly.
    // 0 when unknown.
    static Type toType(const FastHash& name);
    static Type toType(const char* name);
    // The type of the `length` characters at `text`, compared with the
    // registry's names exactly or, with `anyCase`, in any letter case; 0
    // when unknown.
    static Type lookup(const char* text, int32_t length, bool anyCase);

private:
    // `text` is `name` (lower case, `length` characters), folded to lower
    // case first when `anyCase`. Compared a word at a time: with `anyCase`
    // a byte of the text agrees with a letter of the name when it does with
    // the case bit (0x20) set, which holds for that letter in either case
    // and for nothing else; other characters of the name agree exactly.
    static bool isName(const char* text, const char* name, int32_t length, bool anyCase) {
        if (length < 4) {
            for (int32_t i = 0; i < length; ++i) {
                if ((anyCase ? foldCase(text[i]) : text[i]) != name[i])
                    return false;
            }
            return true;
        }
        if (length < 8)
            return sameWord<uint32_t>(text, name, anyCase) &&
                   sameWord<uint32_t>(text + length - 4, name + length - 4, anyCase);
        for (int32_t i = 0; i + 8 < length; i += 8) {
            if (!sameWord<uint64_t>(text + i, name + i, anyCase))
                return false;
        }
        return sameWord<uint64_t>(text + length - 8, name + length - 8, anyCase);
    }
    // The sizeof(W) bytes at `text` and at `name` agree as isName says.
    template <class W>
    static bool sameWord(const char* text, const char* name, bool anyCase) {
        W have;
        W want;
        memcpy(&have, text, sizeof have);
        memcpy(&want, name, sizeof want);
        return (anyCase ? (have | letterBits(want)) : have) == want;
    }
    // 0x20 in each byte of `word` that holds a lower-case letter (every
    // byte below 128, as the names are).
    template <class W>
    static W letterBits(W word) {
        constexpr W ones = static_cast<W>(~W{0}) / 0xFF;
        const W fromA = word + ones * (0x80 - 'a');
        const W pastZ = word + ones * (0x80 - 'z' - 1);
        return static_cast<W>((fromA & ~pastZ & ones * 0x80) >> 2);
    }

protected:
    // Copy, ToWire and FromWire of a class from its member list (see
    // HeaderMembers.h, which defines them).
    template <class T>
    static int copyMembers(T& self, const T& source);
    template <class T>
    static void membersToWire(T& self);
    template <class T>
    static void membersFromWire(T& self);

    // The written name of this header's type, ": " after it.
    void appendName(Builder& builder) const;
    // Stores a text in a member: nothing for null or an equal text; the same
    // length is written over in place; otherwise a copy in the arena.
    void SetHeader(rstring& member, const char* text);
    // A copy of a scanned value in the message's arena; null for a null
    // value or without a store.
    rstring copyOf(const SubStr& value) const;
    // A copy of the member's text in this header's arena (after a member-wise
    // copy from another message): false when the arena is exhausted.
    bool copyText(rstring& member);

    RStore* mStore = nullptr;
    Type mType = NONE;
};

}}} // namespace com::qelto::sip
