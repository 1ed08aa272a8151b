#pragma once
// Config::CScriptDataAdaptor: the data adaptor of the settings scripts
// (source eSCRIPT, name "ScriptData").
//
// A read runs on the thread "tReader": the first script file
// (CONFIG_FILE_NAME) is fetched from the HTTPS servers of TLSSRVR in order,
// then, unless AUTH_ONLY forbids it, from the HTTP servers of HTTPSRVR; the
// GET lines of each fetched file name further files, which are fetched from
// the same server. The files of a server read may set only TRUSTCERTS and
// PKCS12URL; every other value comes from the settings text the
// device-services client hands over (ParseKORPConfigData). The values of the
// parser's SET list then reach the configuration manager through the
// observer, and the language, ringer, plug-in and administrator menu files
// the values name are downloaded from the server that served the script.
//
// Bounds: a server answering 503 is asked again at most kMaxBusyRepeats
// times, after a pause each; the GET chain fetches each name at most once
// per read and at most kMaxChainFiles files in all, so a script naming
// itself ends. Each kind of file has a largest size (kMax...Bytes): a
// larger body, with its length declared or without end, is refused (logged)
// as soon as it passes that size and counts as a failed download, so the
// file stored before stays.
//
// The adaptor is also the upgrade adaptor, which never offers an upgrade.
#include "core/base/StringA.h"
#include "core/base/Thread.h"
#include "manager/config/ConfigDataAdaptor.h"
#include "manager/config/IConfigurationManager.h"
#include "manager/config/ScriptParser.h"
#include "manager/config/UpgradeAdaptor.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>

class IMessageManager;
class CHTTPInterface;

namespace Config {

class CScriptDataAdaptor : public CConfigDataAdaptorBase,
                           public IScriptDataSource,
                           public IScriptFileStore,
                           public IUpgradeAdaptor {
public:
    // How FetchURL keeps the body.
    enum eFetchMode : int { FETCH_RAW = 0, FETCH_TEXT = 1 };

    static constexpr int kMaxBusyRepeats = 3;
    static constexpr int kMaxChainFiles = 32;
    static constexpr std::chrono::milliseconds kBusyPause{5000};

    // Settings scripts (the first file and the GET chain) are lines of SET
    // and GET, a few KiB; even one that sets all 720 parameters with long
    // values stays well below 1 MiB. The text is held as wide characters
    // (four bytes each) while it is parsed, so the bound stays modest.
    static constexpr int32_t kMaxScriptFileBytes = 2 << 20;
    // A language file holds every text of the user interface in one
    // language as XML: some hundred KiB, more in scripts of many bytes per
    // character.
    static constexpr int32_t kMaxLanguageFileBytes = 4 << 20;
    // A ringer file defines one tone as XML (up to four frequencies, three
    // notes and four cadences of a few steps), well under 4 KiB; it holds no
    // sound.
    static constexpr int32_t kMaxRingerFileBytes = 64 << 10;
    // A plug-in script is program source, tens to hundreds of KiB even with
    // a library bundled in.
    static constexpr int32_t kMaxPluginScriptBytes = 4 << 20;
    // The administrator menu file has at most 20 entries of four short
    // lines each: a few KiB.
    static constexpr int32_t kMaxAdminMenuFileBytes = 64 << 10;

    // The manager the values and files are stored with, and the bus the
    // ringer and menu files are announced on; both outlive the adaptor.
    CScriptDataAdaptor(IConfigurationManager& manager, IMessageManager& bus);
    // Ends a running read first (it stops at its next step).
    ~CScriptDataAdaptor() override;

    // IConfigDataAdaptor: the manager's read of all adaptors does not read
    // this one (0); its read is the seeded one below.
    int StartConfigDataRead() override { return 0; }
    bool IsBusy() override { return m_reader.IsRunning(); }
    void SetConfigDataObserver(IConfigDataObserver* observer) override { m_observer = observer; }
    void ClearConfigDataObserver(IConfigDataObserver*) override { m_observer = nullptr; }

    // IScriptDataSource. 0 the read started; 1 the thread could not be
    // started; 2 a read runs already (nothing changed). A non-empty seed
    // replaces the parser's input variables.
    int StartConfigDataRead(const CConfigData& seed) override;
    int32_t GetAuthValue() override;
    Utils::CStringW GetHttpServerInUse() override;
    Utils::CStringW GetTlsServerInUse() override;

    // IScriptFileStore: deletes every file of the plug-in folder.
    int RemoveScriptFiles() override;

    // IUpgradeAdaptor: publishes the language list of the last read as
    // LanguagesResourceList (149), empties it and answers false.
    bool IsApplicationUpgradeAvailable() override;
    bool IsKernelUpgradeAvailable() override { return false; }
    void SetUpgradeObserver(IUpgradeObserver* observer) override { m_upgradeObserver = observer; }
    void ClearUpgradeObserver(IUpgradeObserver*) override { m_upgradeObserver = nullptr; }

    // Parses settings text of the device-services client with every SET line
    // recorded (the SET list emptied first) and calls `callback` once, on
    // this thread, with the values and true. Waits while a read parses.
    void ParseKORPConfigData(const Utils::CStringA& text, const std::function<void(CConfigData&, bool)>& callback);

    // Downloads directory + name from the server. Text mode puts the body
    // into `text` (through the HTTP object cache with `cacheFile` when
    // `cache` is set) and succeeds for 200, 304 and 503 with a body; raw
    // mode keeps the bytes (RawBody) and succeeds for 200 and 503. A body
    // above maxBytes is refused (logged) and fails the download. The status
    // is LastStatus. The first text download with 200 or 304 sets the URL in
    // use.
    bool FetchURL(const Utils::CStringW& server, bool secure, const Utils::CStringW& directory,
                  const Utils::CStringW& name, Utils::CStringW& text, eFetchMode mode, bool cache,
                  const Utils::CStringW& cacheFile, int32_t maxBytes);
    // The base URL of the server: scheme, server, the configured download
    // port when the server names none and it is not the scheme's own, "/".
    // False for an empty server or "0.0.0.0".
    bool MakeUrl(Utils::CStringW& url, const Utils::CStringW& server, bool secure);
    static void SplitList(const Utils::CStringW& text, Utils::CArray<Utils::CStringW>& list, bool removeDuplicates);

    int32_t LastStatus() const { return m_lastStatus; }
    const std::string& RawBody() const { return m_rawBody; }

    // The base URL and directory of the file server that first delivered a
    // text file in this process; empty until then. Any thread.
    static Utils::CStringW GetUrlInUse();

    // The pause before a 503 is asked again; tests shorten it.
    void SetBusyPause(std::chrono::milliseconds pause) { m_busyPause = pause; }

protected:
    // Forgets the URL in use (tests of the set-once rule).
    static void ResetUrlInUse();

private:
    struct SServer {
        Utils::CStringW server;
        bool secure = false;
        Utils::CStringW directory;
    };
    // The further files the set values name.
    struct SFollowUps {
        Utils::CStringW languages;
        Utils::CStringW largeFont;
        Utils::CStringW ringers;
        Utils::CStringW scripts;
        Utils::CStringW adminMenu;
    };

    static int Reader(void* self);
    bool ReadConfigData(CConfigData& data);
    // The first script file from one list of servers; true when a server
    // gave it (with status 200), `inUse` then naming it. `lastFailed` is
    // "0.0.0.0" after a failed transfer.
    bool FetchFirstFile(const Utils::CArray<Utils::CStringW>& servers, bool secure, const Utils::CStringW& directory,
                        const Utils::CStringW& name, Utils::CStringW& text, SServer& inUse,
                        Utils::CStringW& serverInUse);
    // Parses one file of a server read (restricted), warning when a plain
    // HTTP file changed a trust setting.
    void ParseServerFile(const Utils::CStringA& text, bool secure);
    void FollowGetChain(const Utils::CStringW& firstName, const SServer& from);
    // The SET list as data for the manager, with the special values applied.
    void CollectValues(CConfigData& data, SFollowUps& files);
    void DownloadFollowUpFiles(const SServer& from, const SFollowUps& files);
    // Waits the busy pause; false when the read is asked to stop meanwhile.
    bool PauseForRetry();
    bool StopRequested() const { return m_reader.IsStopRequested(); }
    void SendExecutionStatus(int32_t status);
    static void SetUrlInUse(const Utils::CStringW& url);

    IConfigurationManager& m_manager;
    IMessageManager& m_bus;
    std::mutex m_startMutex;
    Utils::CThread m_reader;
    std::atomic<IConfigDataObserver*> m_observer{nullptr};
    std::atomic<IUpgradeObserver*> m_upgradeObserver{nullptr};
    std::chrono::milliseconds m_busyPause{kBusyPause};

    // Guards the parser: the reader's parses and collection, and
    // ParseKORPConfigData.
    std::mutex m_parserMutex;
    CScriptParser m_parser;

    // What a read found, read by the manager afterwards.
    mutable std::mutex m_stateMutex;
    Utils::CStringW m_httpServerInUse;
    Utils::CStringW m_tlsServerInUse;
    int32_t m_auth = -1;
    Utils::CArray<CResourceInfo> m_languages;

    // Reader-thread state of one read.
    Utils::CArray<Utils::CStringW> m_httpServers;
    Utils::CStringW m_tlsDirectory;
    Utils::CStringW m_httpDirectory;
    std::string m_rawBody;
    int32_t m_lastStatus = 0;
    int m_lastResult = 0;

    // The transfer running now, cancelled when the adaptor goes.
    std::mutex m_transferMutex;
    CHTTPInterface* m_transfer = nullptr;
};

} // namespace Config
