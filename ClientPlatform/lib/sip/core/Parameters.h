#pragma once
// Generic name/value parameters of headers and URIs. A derived class takes
// the parameters it knows into its own members through MapParam; the others
// are kept here, in an array inside the owner's arena.
#include "sip/core/FastHash.h"
#include "sip/core/RArray.h"
#include "sip/core/String8.h"
#include "sip/core/SubStr.h"
#include "sip/core/VBase.h"

#include <cstdint>

namespace com { namespace qelto { namespace sip {

class Builder;
class Parser;
class RStoreBase;

// A name and a value, each a text with its length; a null value is a
// parameter without one (such as lr).
class Parameter {
public:
    void setName(const char* name);
    void setValue(const char* value);
    string8 getName() const { return string8(mName); }
    string8 getValue() const { return string8(mValue); }
    int32_t getNameLength() const { return mNameLength; }
    int32_t getValueLength() const { return mValueLength; }
    bool isEmpty() const { return mName == nullptr; }
    // Copies name and value into `store` (references them without one): 1
    // when there is a name; 0 also when the store is exhausted.
    int Copy(const Parameter& other, RStoreBase* store);
    void Clear();

    void ToWire();
    void FromWire();

private:
    friend class Parameters;
    const char* mName = nullptr;
    int32_t mNameLength = 0;
    const char* mValue = nullptr;
    int32_t mValueLength = 0;
};

class Parameters : public VBase {
public:
    Parameters() = default;
    // No array until the first entry, which takes room for `maxCount`.
    explicit Parameters(int16_t maxCount) { mParams.setMaxCount(maxCount); }
    // Shares the other's array.
    Parameters(const Parameters& other) = default;
    Parameters& operator=(const Parameters& other) = default;

    // Whether a derived class took the parameter into its own members.
    virtual bool MapParam(const FastHash& name, const SubStr& value);

    // The next free entry; a missing or full array is replaced by one of
    // count + maximum entries in `store`. Null when none can be had.
    Parameter* Allocate(RStoreBase& store);
    // [separator] param {separator param}: 1, or 0 for a parameter that
    // cannot be read or a separator with nothing after it.
    int Parse(Parser& parser, RStoreBase& store, char separator, bool leadingSeparator);
    // After white space, when `separator` follows: the parameters after it
    // (Parse with a leading separator). 1 also when none follow.
    int ParseAfter(Parser& parser, RStoreBase& store, char separator);
    // Every entry as ";name=value" or ";name"; 1 when there are entries.
    int Build(Builder& builder) const;

    Parameter* findParameter(const char* name) const;
    string8 getParameter(const char* name) const;
    Parameter* getParameter(int32_t index) const;
    Parameter& operator[](int32_t index) const { return mParams.getArray()[index]; }
    int32_t getCount() const { return mParams.Count(); }
    int16_t getMaxCount() const { return mParams.getMaxCount(); }

    // Offered to MapParam first; otherwise the entry of that name gets the
    // value (copied), or a new entry is made. 0 when none could be made.
    int setParameter(const char* name, const char* value, RStoreBase& store);
    // The number in decimal as the value; the name is referenced.
    int setParameter(const char* name, int32_t number, RStoreBase& store);
    // Empties the entry of that name; it stays in the list.
    void removeParameter(const char* name);
    // A new array in `store` with every name and value copied there.
    int CopyTo(RStoreBase& store);
    // Takes n only when it is not below the count and, once the array
    // exists, not beyond it.
    void setMaxCount(int16_t n);
    void Reset() { mParams.Reset(); }

    void ToWire() override;
    void FromWire() override;

protected:
    // The entries that have a value, as name=value joined by commas (a comma
    // first when asked); answers whether anything has been written so far.
    bool BuildCommaList(Builder& builder, bool leadingComma) const;

    RArray<Parameter> mParams;
};

}}} // namespace com::qelto::sip
