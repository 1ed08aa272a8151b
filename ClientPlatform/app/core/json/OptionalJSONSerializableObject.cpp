/*
 * Keeps a table of named optional values and turns it into JSON and back. Adding a member decides
 * its kind and access; the typed getters and setters then look it up, test its kind and only after
 * that cast it. Writing, reading and clearing walk the table and hand each entry its part, so
 * nested objects and vectors recurse. Access modes matter for JSON alone: getters and setters
 * ignore them. Methods that hold m_lock call others that take it again, so the same thread must be
 * able to enter the lock twice.
 */
#include "core/json/OptionalJSONSerializableObject.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/json/OptionalJSONSerializableBool.h"
#include "core/json/OptionalJSONSerializableString.h"

namespace Utils {

namespace {

// The pointer is tested before the first character is read, so null and "" both end in the logged
// refusal.
bool HasName(const char* name)
{
    if (name && *name)
        return true;
    CLogger::GetInstance()->LogError(LOG_CAT_CORE, "JSON Object Property name cannot be empty.\n");
    return false;
}

} // namespace

bool COptionalJSONSerializableObject::Add(const char* name, Member value, int access)
{
    ZH_LOCK_SCOPE(m_lock);
    // The name becomes a std::string key, so it must not be null; the Add methods check that with
    // HasName first. Assigning through the index replaces an entry of the same name, its access
    // mode included.
    m_members[name] = Entry{std::move(value), access};
    return true;
}

// Gives an empty pointer for a null or unknown name. The shared pointer keeps the member alive
// even if its entry is replaced once the lock is released.
COptionalJSONSerializableObject::Member COptionalJSONSerializableObject::Find(const char* name) const
{
    if (!name)
        return nullptr;
    ZH_LOCK_SCOPE(m_lock);
    auto it = m_members.find(name);
    return it == m_members.end() ? nullptr : it->second.value;
}

// Copies names, access modes and pointers, not the values behind them: an entry replaced later
// does not show in the copy, a value changed in place does.
COptionalJSONSerializableObject::Table COptionalJSONSerializableObject::Snapshot() const
{
    ZH_LOCK_SCOPE(m_lock);
    return m_members;
}

// --- the value --------------------------------------------------------------

void COptionalJSONSerializableObject::ToJSON(Json::Value& value) const
{
    ZH_LOCK_SCOPE(m_lock);
    // Read-only members count here although they are not written: with just a read-only "id" set,
    // the result is {} and not null.
    if (!IsSet()) {
        value = Json::Value();
        return;
    }
    value = Json::Value(Json::objectValue);
    for (const auto& [name, entry] : m_members) {
        if (entry.access == JSON_ACCESS_READ_ONLY || !entry.value->IsSet())
            continue;
        // Indexing creates the key, so absent members have to be skipped before this line or they
        // would appear as null.
        entry.value->ToJSON(value[name]);
    }
}

void COptionalJSONSerializableObject::FromJSON(const Json::Value& value)
{
    static const Json::Value null;
    ZH_LOCK_SCOPE(m_lock);
    for (auto& [name, entry] : m_members) {
        if (entry.access == JSON_ACCESS_WRITE_ONLY)
            continue;
        // The kind is tested first because find may not be called on an array or a scalar.
        const Json::Value* member = value.isObject() ? value.find(name.data(), name.data() + name.size()) : nullptr;
        // A missing name arrives as null, which strings and vectors ignore, so a partial document
        // updates what it names and keeps the rest. A nested object passes the null on to its own
        // members.
        entry.value->FromJSON(member ? *member : null);
    }
}

bool COptionalJSONSerializableObject::IsSet() const
{
    ZH_LOCK_SCOPE(m_lock);
    for (const auto& [name, entry] : m_members) {
        if (entry.value->IsSet())
            return true;
    }
    return false;
}

void COptionalJSONSerializableObject::Clear()
{
    ZH_LOCK_SCOPE(m_lock);
    // The entries stay with their names and access modes; just their values become absent.
    for (auto& [name, entry] : m_members)
        entry.value->Clear();
}

bool COptionalJSONSerializableObject::Equals(const IOptionalJSONSerializable& other) const
{
    if (!other.IsObject())
        return false;
    if (&other == this)
        return true;
    // The other's table is copied under its own lock first, so two objects
    // compared from two threads never wait for each other.
    const Table theirs = static_cast<const COptionalJSONSerializableObject&>(other).Snapshot();
    ZH_LOCK_SCOPE(m_lock);
    // Equal sizes plus every name found make the name sets equal: {a,b} and {a,c} both have two,
    // but b is not found. Access modes are not compared.
    if (theirs.size() != m_members.size())
        return false;
    for (const auto& [name, entry] : m_members) {
        auto it = theirs.find(name);
        if (it == theirs.end() || !entry.value->Equals(*it->second.value))
            return false;
    }
    return true;
}

void COptionalJSONSerializableObject::CopyFrom(const IOptionalJSONSerializable& other)
{
    if (!other.IsObject() || &other == this)
        return;
    const Table theirs = static_cast<const COptionalJSONSerializableObject&>(other).Snapshot();
    ZH_LOCK_SCOPE(m_lock);
    // This object's table decides the result: copying {name,x} into {name,id} copies name, clears
    // id and ignores x. Nothing is added, and a same-named member of another kind is left to that
    // member's CopyFrom.
    for (auto& [name, entry] : m_members) {
        auto it = theirs.find(name);
        if (it == theirs.end())
            entry.value->Clear();
        else
            entry.value->CopyFrom(*it->second.value);
    }
}

// --- members ------------------------------------------------------------------

bool COptionalJSONSerializableObject::AddString(const char* name, int access)
{
    return HasName(name) && Add(name, std::make_shared<COptionalJSONSerializableString>(), access);
}

bool COptionalJSONSerializableObject::AddBool(const char* name, int access, bool asText)
{
    return HasName(name) && Add(name, std::make_shared<COptionalJSONSerializableBool>(asText), access);
}

// The object is shared, not copied, so the caller can go on changing the member through its own
// pointer.
bool COptionalJSONSerializableObject::AddObject(const char* name, const ObjectPtr& object)
{
    if (!HasName(name))
        return false;
    if (!object) {
        CLogger::GetInstance()->LogError(LOG_CAT_CORE, "JSON Object Property value cannot be NULL.\n");
        return false;
    }
    return Add(name, object, JSON_ACCESS_READ_WRITE);
}

bool COptionalJSONSerializableObject::AddVector(const char* name,
                                                const COptionalJSONSerializableVector::ElementMaker& maker,
                                                int access)
{
    if (!HasName(name))
        return false;
    if (!maker) {
        CLogger::GetInstance()->LogError(LOG_CAT_CORE, "pCreateElementMethod cannot be NULL.\n");
        return false;
    }
    return Add(name, std::make_shared<COptionalJSONSerializableVector>(maker), access);
}

bool COptionalJSONSerializableObject::GetString(const char* name, CStringA& text) const
{
    // Emptied before any test, so a failed call never leaves the caller's old text behind.
    text.Empty();
    ZH_LOCK_SCOPE(m_lock);
    Member member = Find(name);
    if (!member || !member->IsString() || !member->IsSet())
        return false;
    text = static_cast<const COptionalJSONSerializableString&>(*member).GetValue();
    return true;
}

bool COptionalJSONSerializableObject::GetBool(const char* name, bool& value) const
{
    value = false;
    ZH_LOCK_SCOPE(m_lock);
    Member member = Find(name);
    if (!member || !member->IsBool() || !member->IsSet())
        return false;
    value = static_cast<const COptionalJSONSerializableBool&>(*member).GetValue();
    return true;
}

COptionalJSONSerializableObject::ObjectPtr COptionalJSONSerializableObject::GetObject(const char* name) const
{
    Member member = Find(name);
    // Presence is not tested, so an existing but absent object is returned itself. The substitute
    // made here is not put into the table, and changes to it do not reach this object.
    if (!member || !member->IsObject())
        return std::make_shared<COptionalJSONSerializableObject>();
    return std::static_pointer_cast<COptionalJSONSerializableObject>(member);
}

bool COptionalJSONSerializableObject::GetVector(const char* name,
                                                COptionalJSONSerializableVector::Elements& elements) const
{
    elements.clear();
    ZH_LOCK_SCOPE(m_lock);
    Member member = Find(name);
    if (!member || !member->IsArray() || !member->IsSet())
        return false;
    // Copies the list but shares the elements: changing one changes the member too.
    elements = static_cast<const COptionalJSONSerializableVector&>(*member).GetElements();
    return true;
}

bool COptionalJSONSerializableObject::SetString(const char* name, const CStringA& text)
{
    ZH_LOCK_SCOPE(m_lock);
    Member member = Find(name);
    if (!member || !member->IsString())
        return false;
    // Marks the member present even when the text is empty.
    static_cast<COptionalJSONSerializableString&>(*member).SetValue(text);
    return true;
}

bool COptionalJSONSerializableObject::SetBool(const char* name, bool value)
{
    ZH_LOCK_SCOPE(m_lock);
    Member member = Find(name);
    if (!member || !member->IsBool())
        return false;
    static_cast<COptionalJSONSerializableBool&>(*member).SetValue(value);
    return true;
}

bool COptionalJSONSerializableObject::SetObject(const char* name, const ObjectPtr& object)
{
    // Works on the entry itself instead of going through Find, so it needs its own null check.
    if (!name)
        return false;
    ZH_LOCK_SCOPE(m_lock);
    auto it = m_members.find(name);
    if (it == m_members.end() || !it->second.value->IsObject())
        return false;
    // A given object takes over the entry and keeps its access mode. Without one, the old object
    // is cleared in place, which everyone else holding it sees as well.
    if (object)
        it->second.value = object;
    else
        it->second.value->Clear();
    return true;
}

bool COptionalJSONSerializableObject::SetVector(const char* name,
                                                const COptionalJSONSerializableVector::Elements& elements)
{
    ZH_LOCK_SCOPE(m_lock);
    Member member = Find(name);
    if (!member || !member->IsArray())
        return false;
    static_cast<COptionalJSONSerializableVector&>(*member).SetElements(elements);
    return true;
}

// Follows the rules of ToJSON, so read-only members are left out and an object with nothing set
// gives the text null.
CStringA COptionalJSONSerializableObject::ToJSONText() const
{
    Json::Value root;
    ToJSON(root);
    Json::StyledWriter writer;
    const std::string text = writer.write(root);
    return CStringA(text.data(), static_cast<int>(text.size()));
}

} // namespace Utils
