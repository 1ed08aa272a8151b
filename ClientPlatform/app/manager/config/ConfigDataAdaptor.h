#pragma once
// The data adaptors as the configuration manager sees them: one adaptor per
// data source, registered with AddAdaptor and never owned by the manager.
//
// An adaptor reads and writes on threads of its own: StartConfigDataRead and
// StartConfigDataWrite return at once (0 when the work was started) and the
// outcome arrives at the observer (IConfigDataObserver) on the adaptor's
// thread. The attributes below tell the manager how to treat the adaptor:
// whether it is read at start-up (else its values are cached), whether saves
// write to it, and which parameters a save hands it (CSaveFilter).
#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "core/data/AdaptorInfo.h"
#include "core/data/ConfigRecords.h"
#include "manager/config/DataSource.h"

#include <atomic>
#include <cstdint>
#include <mutex>

// The receiver of an adaptor's report that its set-up ended: result 0 when
// the adaptor is ready, else the set-up's failure code. Called on the thread
// that set the adaptor up.
class IBaseDataObserver {
public:
    virtual ~IBaseDataObserver() = default;
    virtual void OnDataAdaptorInitialized(int32_t /*result*/, CAdaptorInfo /*adaptor*/) {}
};

// The receiver of an adaptor's read and write outcomes. status 0 is success;
// the data of a read is valid only during the call.
class IConfigDataObserver : public IBaseDataObserver {
public:
    virtual void OnConfigDataRead(CAdaptorInfo adaptor, int32_t status, CConfigData* data) = 0;
    virtual void OnConfigDataWrite(CAdaptorInfo adaptor, int32_t status) = 0;
};

// Which parameters a save hands an adaptor: those whose category bits meet
// the mask (and, unless allValues, that differ from their default), those
// in include, never those in exclude.
struct CSaveFilter {
    uint32_t categoryMask = 0;
    bool allValues = false;
    Utils::CArray<int32_t> include;
    Utils::CArray<int32_t> exclude;
};

// Every adaptor of the core: known by its name.
class IBaseAdaptor {
public:
    virtual ~IBaseAdaptor() = default;
    // The adaptor's name: unique among the registered adaptors, and the key
    // of a configuration source's values in the configuration cache.
    virtual Utils::CStringW GetName() const { return Utils::CStringW(); }
};

// What a configuration source tells about itself (GetAdaptorInfo): a kind
// number and an enabled flag (-1 and false unless the source sets them) and
// two lists of parameter numbers; the first holds the parameters the source
// currently takes from a save beyond its own (the profile manager: 48, the
// ring pattern, while its service takes volume settings).
struct CConfigAdaptorDetails {
    int32_t kind = -1;
    bool enabled = false;
    Utils::CArray<int32_t> firstList;
    Utils::CArray<int32_t> secondList;
};

class IConfigDataAdaptor : public IBaseAdaptor {
public:

    // The source under which the adaptor's values are stored.
    virtual Config::etDataSource GetDataSource() const = 0;
    virtual bool IsInitialized() const = 0;
    // Appends the number to, respectively removes its first occurrence from,
    // the exclude list of the adaptor's save filter; an adaptor without a
    // save filter of its own ignores both.
    virtual void ExcludeFromSave(int32_t number) = 0;
    virtual void IncludeInSave(int32_t number) = 0;

    // Read by the manager's start-up (true), else applied from the cache.
    virtual bool IsReadAtStart() const { return false; }
    // Saves write to the adaptor.
    virtual bool IsWritable() const { return false; }
    // A save while uninitialised and logged off fails without a log line.
    virtual bool IsLoginBound() const { return false; }
    virtual CSaveFilter GetSaveFilter() const { return CSaveFilter(); }
    // True while a read or a write runs; both starts then answer 2.
    virtual bool IsBusy() { return false; }
    // 0 when the read, respectively the write, was started; a write copies
    // the data it keeps. Adaptors that do not read or write answer 5.
    virtual int StartConfigDataRead() { return 5; }
    virtual int StartConfigDataWrite(const CConfigData& /*data*/) { return 5; }
    // One observer at a time; Clear sets none, whatever the argument.
    virtual void SetConfigDataObserver(IConfigDataObserver* /*observer*/) {}
    virtual void ClearConfigDataObserver(IConfigDataObserver* /*observer*/) {}
    // The observers of the end of the adaptor's set-up (null and duplicates
    // ignored; removing an absent one does nothing). Sources that have no
    // set-up of their own keep none.
    virtual void AddConfigDataObserver(IBaseDataObserver* /*observer*/) {}
    virtual void RemoveConfigDataObserver(IBaseDataObserver* /*observer*/) {}

    // A copy of what the source tells about itself.
    void GetAdaptorInfo(CConfigAdaptorDetails& info) const;
    // The upload switch (on by default): whether settings saved to this
    // source go on to its server; off, a source with a server keeps them
    // locally.
    void SetUploadEnabled(bool on) { m_uploadEnabled = on; }
    bool IsUploadEnabled() const { return m_uploadEnabled; }

protected:
    void SetAdaptorKind(int32_t kind, bool enabled);
    void SetFirstInfoList(const Utils::CArray<int32_t>& numbers);

private:
    mutable std::mutex m_detailsLock;
    CConfigAdaptorDetails m_details;
    std::atomic<bool> m_uploadEnabled{true};
};

namespace Config {

// The settings-script adaptor as the manager's second start-up phase and
// the configuration download use it: a read seeded with the script
// variables, and what the read found.
class IScriptDataSource {
public:
    virtual ~IScriptDataSource() = default;
    virtual int StartConfigDataRead(const CConfigData& seed) = 0;
    // The AUTH value the script set, -1 when none.
    virtual int32_t GetAuthValue() = 0;
    virtual Utils::CStringW GetHttpServerInUse() = 0;
    virtual Utils::CStringW GetTlsServerInUse() = 0;
};

// The settings-script adaptor's removal of the files it downloaded; a
// result code (0 success).
class IScriptFileStore {
public:
    virtual ~IScriptFileStore() = default;
    virtual int RemoveScriptFiles() = 0;
};

// The profile-manager adaptor's refresh of the phone-feature labels; a
// result code (0 success).
class IPhoneFeatureLabelSource {
public:
    virtual ~IPhoneFeatureLabelSource() = default;
    virtual int UpdatePhoneFeatureLabels() = 0;
};

// The profile-manager adaptor's parts the manager drives: the environment
// flag and the server's access lists (each a result code, 0 success).
class IQprAccessControl {
public:
    virtual ~IQprAccessControl() = default;
    virtual void SetEnvironmentFlag(bool on) = 0;
    virtual int SetPermissionsType(int32_t policy) = 0;
    virtual int RemoveUserFromList(const Utils::CStringW& user) = 0;
    virtual int AuthorizeUser(const Utils::CStringW& user) = 0;
    virtual int BlockUser(const Utils::CStringW& user) = 0;
};

// A configuration source with its own attributes and save filter: the base
// of the adaptors that keep configuration data.
class CConfigDataAdaptorBase : public IConfigDataAdaptor {
public:
    etDataSource GetDataSource() const override { return m_source; }
    bool IsInitialized() const override { return m_initialized; }
    Utils::CStringW GetName() const override { return m_name; }
    bool IsReadAtStart() const override { return m_readAtStart; }
    bool IsWritable() const override { return m_writable; }
    bool IsLoginBound() const override { return m_loginBound; }
    CSaveFilter GetSaveFilter() const override { return m_filter; }
    void ExcludeFromSave(int32_t number) override { m_filter.exclude.Add(number); }
    void IncludeInSave(int32_t number) override { m_filter.exclude.RemoveValue(number); }

protected:
    Utils::CStringW m_name;
    etDataSource m_source = eDEFAULT;
    bool m_initialized = false;
    bool m_readAtStart = false;
    bool m_writable = false;
    bool m_loginBound = false;
    CSaveFilter m_filter;
};

} // namespace Config
