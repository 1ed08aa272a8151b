#pragma once
// A JSON object of named members, each an optional value with an access
// mode (see eJSONAccess). The member table is ordered by name and guarded by
// the object's own lock.
#include <map>
#include <memory>
#include <string>

#include "core/json/OptionalJSONSerializable.h"
#include "core/json/OptionalJSONSerializableVector.h"
#include "core/base/StringA.h"
#include "core/base/ZHSyncLock.h"

namespace Utils {

class COptionalJSONSerializableObject : public IOptionalJSONSerializable {
public:
    using Member = std::shared_ptr<IOptionalJSONSerializable>;
    using ObjectPtr = std::shared_ptr<COptionalJSONSerializableObject>;

    COptionalJSONSerializableObject() = default;
    COptionalJSONSerializableObject(const COptionalJSONSerializableObject&) = delete;
    COptionalJSONSerializableObject& operator=(const COptionalJSONSerializableObject&) = delete;

    // Absent (no member present): JSON null. Else an object of every present
    // member that is not read-only.
    void ToJSON(Json::Value& value) const override;
    // Hands every member that is not write-only the JSON member of the same
    // name (JSON null when missing).
    void FromJSON(const Json::Value& value) override;
    bool IsSet() const override;
    void Clear() override;
    // Same member names, each member equal.
    bool Equals(const IOptionalJSONSerializable& other) const override;
    // Each member takes the same-named member of the other object; members
    // the other lacks are cleared.
    void CopyFrom(const IOptionalJSONSerializable& other) override;
    bool IsObject() const override { return true; }

    // Adding members; an empty name, a null object or a missing element
    // maker is logged and nothing is added. A member of the same name is
    // replaced.
    bool AddString(const char* name, int access = JSON_ACCESS_READ_WRITE);
    bool AddBool(const char* name, int access = JSON_ACCESS_READ_WRITE, bool asText = false);
    bool AddObject(const char* name, const ObjectPtr& object);
    bool AddVector(const char* name, const COptionalJSONSerializableVector::ElementMaker& maker,
                   int access = JSON_ACCESS_READ_WRITE);

    // Reading members: the present flag, and the value (empty or false when
    // the member is absent or of another kind).
    bool GetString(const char* name, CStringA& text) const;
    bool GetBool(const char* name, bool& value) const;
    // The member object; a new empty object when absent or of another kind.
    ObjectPtr GetObject(const char* name) const;
    bool GetVector(const char* name, COptionalJSONSerializableVector::Elements& elements) const;

    // Setting members, only when the named member exists and is of the
    // right kind; true when set.
    bool SetString(const char* name, const CStringA& text);
    bool SetBool(const char* name, bool value);
    // Puts the object in place of the member; an empty pointer clears it.
    bool SetObject(const char* name, const ObjectPtr& object);
    bool SetVector(const char* name, const COptionalJSONSerializableVector::Elements& elements);

    // The object as indented JSON text.
    CStringA ToJSONText() const;

private:
    struct Entry {
        Member value;
        int access = JSON_ACCESS_READ_WRITE;
    };
    using Table = std::map<std::string, Entry>;

    bool Add(const char* name, Member value, int access);
    Member Find(const char* name) const;
    Table Snapshot() const;

    mutable com::qelto::sip::ZHSyncLock m_lock;
    Table m_members;
};

} // namespace Utils
