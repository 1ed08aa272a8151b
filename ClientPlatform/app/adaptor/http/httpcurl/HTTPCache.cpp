#include "adaptor/http/httpcurl/HTTPCache.h"

#include "adaptor/http/httpcurl/HTTPCacheIndex.h"
#include "core/base/Dir.h"
#include "core/base/File.h"
#include "core/base/FileReplace.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/Paths.h"

using Utils::CStringW;

namespace {

using Utils::Log;

CStringW FolderOf(const CStringW& path)
{
    const int slash = path.ReverseFind(L'/');
    return slash > 0 ? path.Left(slash) : CStringW();
}

} // namespace

CHTTPCache::CHTTPCache(const CStringW& indexPath) : m_indexPath(indexPath) {}

CHTTPCache* CHTTPCache::GetInstance()
{
    static CHTTPCache cache(Utils::GetDataRoot() + L"/httpcache.xml");
    return &cache;
}

int CHTTPCache::FindEntry(const CachedObject& record, bool checkUrl) const
{
    const bool byPath = !record.localPath.IsEmpty();
    for (unsigned i = 0; i < m_entries.GetCount(); ++i) {
        const CachedObject& entry = *m_entries.GetAt(static_cast<int>(i));
        if (!byPath && entry.url == record.url)
            return static_cast<int>(i);
        if (byPath && entry.localPath == record.localPath)
            return !checkUrl || entry.url == record.url ? static_cast<int>(i) : -1;
    }
    return -1;
}

void CHTTPCache::LoadIfNeeded()
{
    if (!m_loaded)
        Load();
}

bool CHTTPCache::Lookup(CachedObject& record)
{
    ZH_LOCK_SCOPE(m_lock);
    LoadIfNeeded();
    const int index = FindEntry(record, true);
    if (index < 0)
        return false;
    record = *m_entries.GetAt(index);
    return true;
}

void CHTTPCache::Store(const CachedObject& record)
{
    if (!record.modifiedTime.IsSet())
        return;
    ZH_LOCK_SCOPE(m_lock);
    LoadIfNeeded();
    const int index = FindEntry(record, false);
    if (index < 0)
        m_entries.Add(record);
    else
        *m_entries.GetAt(index) = record;
    WriteIndex();
}

bool CHTTPCache::RemoveEntry(const CachedObject& record)
{
    ZH_LOCK_SCOPE(m_lock);
    LoadIfNeeded();
    return m_entries.RemoveAt(FindEntry(record, false));
}

void CHTTPCache::Remove(const CachedObject& record)
{
    RemoveEntry(record);
}

void CHTTPCache::Forget(const CachedObject& record)
{
    ZH_LOCK_SCOPE(m_lock);
    if (RemoveEntry(record))
        WriteIndex();
}

void CHTTPCache::Load()
{
    ZH_LOCK_SCOPE(m_lock);
    Utils::CFile file;
    if (!Utils::PathExists(m_indexPath) || file.Open(m_indexPath, Utils::CFile::MODE_READ) != 0) {
        m_loaded = true;
        return;
    }
    const CStringW text = file.ToString();
    file.Close();
    Utils::CArray<CachedObject> read(10, 10);
    CStringW error;
    const CacheIndexRead result = ReadCacheIndexText(text, read, error);
    if (result == CacheIndexRead::NoRoot) {
        Log()->LogError(Utils::LOG_CAT_HTTP, L"CHTTPCache::Load: %s holds no element, read again later (%s)",
                        m_indexPath.GetString(), error.GetString());
        return;
    }
    if (result == CacheIndexRead::Damaged)
        Log()->LogError(Utils::LOG_CAT_HTTP, L"CHTTPCache::Load: %s is damaged (%s); %u entries kept",
                        m_indexPath.GetString(), error.GetString(), read.GetCount());
    m_entries = read;
    m_loaded = true;
}

void CHTTPCache::Save()
{
    ZH_LOCK_SCOPE(m_lock);
    // Never replace an index that was not read with the entries of this run alone.
    LoadIfNeeded();
    WriteIndex();
}

void CHTTPCache::WriteIndex()
{
    const Utils::CStringA bytes = BuildCacheIndexText(m_entries);
    const CStringW folder = FolderOf(m_indexPath);
    CStringW failure;
    if (!folder.IsEmpty() && !Utils::PathExists(folder) && !Utils::CDir::CreateDirectoryTree(folder))
        failure = L"its folder cannot be created";
    else if (Utils::ReplaceFileContent(m_indexPath, bytes.GetString(), static_cast<size_t>(bytes.GetLength()), failure))
        return;
    Log()->LogError(Utils::LOG_CAT_HTTP, L"CHTTPCache::Save: %s not written: %s", m_indexPath.GetString(),
                    failure.GetString());
}
