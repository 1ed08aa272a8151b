#pragma once
// Helpers of the local data adaptor's tests: a data root of its own, file
// access and an observer that waits for the adaptor's reports.
#include "adaptor/data/local/LocalDataAdaptor.h"

#include "core/base/TextConversion.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace LocalDataTesting {

// A temporary data root (QELTO_AGENT_HOME) holding the adaptor's folder.
class DataRoot {
public:
    DataRoot() : m_home("QELTO_AGENT_HOME", m_dir.Path().c_str()) {}
    std::string File(const std::string& name) const { return m_dir.Path() + "/" + name; }
    Utils::CStringW Folder() const { return Utils::MultiByteToWideString((m_dir.Path() + "/").c_str()); }

private:
    TempDir m_dir;
    ScopedEnv m_home;
};

// Records the adaptor's read and write reports; waits are bounded.
class Observer : public IConfigDataObserver {
public:
    void OnConfigDataRead(CAdaptorInfo, int32_t status, CConfigData* data) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        readStatus = status;
        read = *data;
        ++reads;
        m_changed.notify_all();
    }
    void OnConfigDataWrite(CAdaptorInfo, int32_t status) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        writeStatus = status;
        ++writes;
        m_changed.notify_all();
    }
    bool WaitReads(int count) { return Wait([&] { return reads >= count; }); }
    bool WaitWrites(int count) { return Wait([&] { return writes >= count; }); }

    int reads = 0;
    int writes = 0;
    int32_t readStatus = -1;
    int32_t writeStatus = -1;
    CConfigData read;

private:
    template <class Done>
    bool Wait(Done done)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), done);
    }
    std::mutex m_mutex;
    std::condition_variable m_changed;
};

inline CConfigData ConfigOf(std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> pairs)
{
    CConfigData data;
    data.version = L"1";
    for (const auto& pair : pairs) {
        CStringParameter parameter;
        parameter.name = pair.first;
        parameter.value = pair.second;
        data.parameters.Add(parameter);
    }
    return data;
}

// The texts of the files the adaptor set aside as "<name>.damaged-<time>".
inline std::vector<std::string> SetAsideTexts(const DataRoot& root, const std::string& name)
{
    std::vector<std::string> texts;
    for (const auto& entry : std::filesystem::directory_iterator(root.File(""))) {
        if (entry.path().filename().string().rfind(name + ".damaged-", 0) == 0)
            texts.push_back(TestFiles::ReadFileText(entry.path().string()));
    }
    return texts;
}

} // namespace LocalDataTesting
