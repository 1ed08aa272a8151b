/*
 * Looks up message type names in five maps, three keyed by a type name and two by a version
 * number. Initialize copies the tables into the maps and must run first, because both Find
 * overloads give an empty text until m_initialized is set. Each getter only picks the map and the
 * log text for a miss; the search itself is in Find.
 */
#include "external/extapp/ExtAppTypeRelations.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "external/extapp/ExtAppMessageTable.h"

namespace ExtAppAPI {

namespace {

Utils::CStringA Text(const std::string& text)
{
    return Utils::CStringA(text.data(), static_cast<int>(text.size()));
}

} // namespace

bool CExtAppTypeRelations::Initialize()
{
    if (m_initialized)
        return true;
    for (const auto& pair : MessageTable::kResponses)
        m_responses.emplace(pair.key, pair.value);
    // The version key is the index into both arrays, so keys run from 0 to kVersionCount - 1 and a
    // number such as -1 ends as a logged miss.
    for (int version = 0; version < MessageTable::kVersionCount; ++version) {
        m_errors.emplace(version, MessageTable::kErrors[version]);
        m_disconnects.emplace(version, MessageTable::kDisconnects[version]);
    }
    for (const auto& pair : MessageTable::kCallEvents)
        m_callEvents.emplace(pair.key, pair.value);
    for (const auto& pair : MessageTable::kDeviceEvents)
        m_deviceEvents.emplace(pair.key, pair.value);
    // Set after the last map is filled; a second call then returns early instead of walking the
    // tables again.
    m_initialized = true;
    return true;
}

// failure is a format string that receives the key as text, so it needs one %s; the overload for
// versions passes an int and needs %d.
Utils::CStringA CExtAppTypeRelations::Find(const NameMap& map, const Utils::CStringA& key,
                                           const char* failure) const
{
    if (!m_initialized)
        return Utils::CStringA();
    auto it = map.find(std::string(key.GetString(), static_cast<size_t>(key.GetLength())));
    if (it == map.end()) {
        Utils::Log()->LogError(Utils::LOG_CAT_EXTAPP, failure, key.GetString());
        return Utils::CStringA();
    }
    return Text(it->second);
}

Utils::CStringA CExtAppTypeRelations::Find(const VersionMap& map, int version, const char* failure) const
{
    if (!m_initialized)
        return Utils::CStringA();
    auto it = map.find(version);
    if (it == map.end()) {
        Utils::Log()->LogError(Utils::LOG_CAT_EXTAPP, failure, version);
        return Utils::CStringA();
    }
    return Text(it->second);
}

Utils::CStringA CExtAppTypeRelations::GetResponseName(const Utils::CStringA& requestName) const
{
    return Find(m_responses, requestName, "Unable to find related response for: %s!\n");
}

Utils::CStringA CExtAppTypeRelations::GetErrorName(int version) const
{
    return Find(m_errors, version, "Unable to find related error for: %d!\n");
}

Utils::CStringA CExtAppTypeRelations::GetDisconnectRequestName(int version) const
{
    return Find(m_disconnects, version, "Unable to find related disconnect request for: %d!\n");
}

Utils::CStringA CExtAppTypeRelations::GetUpdatedEventName(const Utils::CStringA& registerName) const
{
    return Find(m_callEvents, registerName, "Unable to find related call update event for: %s!\n");
}

Utils::CStringA CExtAppTypeRelations::GetDeviceChangedEventName(const Utils::CStringA& registerName) const
{
    return Find(m_deviceEvents, registerName, "Unable to find related media device changed event for: %s!\n");
}

} // namespace ExtAppAPI
