#pragma once
// JSON values that remember whether they are present, for the texts the
// external-application interface exchanges. An absent value writes JSON null.
#include <json/json.h>

namespace Utils {

// How an object's member takes part in reading and writing.
enum eJSONAccess : int {
    JSON_ACCESS_READ_WRITE = 0,
    JSON_ACCESS_READ_ONLY = 1,   // read by FromJSON, never written by ToJSON
    JSON_ACCESS_WRITE_ONLY = 2,  // written by ToJSON, never read by FromJSON
};

class IOptionalJSONSerializable {
public:
    virtual ~IOptionalJSONSerializable() = default;
    // Writes the value into `value`; JSON null when absent.
    virtual void ToJSON(Json::Value& value) const = 0;
    // Takes the value from `value` when it is of this kind; else unchanged.
    virtual void FromJSON(const Json::Value& value) = 0;
    virtual bool IsSet() const = 0;
    // Marks the value absent and drops it.
    virtual void Clear() = 0;
    virtual bool Equals(const IOptionalJSONSerializable& other) const = 0;
    // Takes presence and value from a value of the same kind; else unchanged.
    virtual void CopyFrom(const IOptionalJSONSerializable& other) = 0;

    // Kind tests: each class answers true only for its own kind.
    virtual bool IsString() const { return false; }
    virtual bool IsBool() const { return false; }
    virtual bool IsInteger() const { return false; }
    virtual bool IsReal() const { return false; }
    virtual bool IsArray() const { return false; }
    virtual bool IsObject() const { return false; }
};

} // namespace Utils
