/*
 * Builds the set of adaptors in a fixed order and takes it down again. Initialize starts with
 * Reset, picks supplied sources by kind or creates its own, registers each by name, passes
 * configuration sources on, and starts the message listener last. Reset works the other way: it
 * stops the listener, detaches the created adaptors from the managers that use them, and then
 * deletes them. Separate pointers for "in use" and "created here" decide what may be deleted. Stop
 * only ends the activity and leaves the adaptors registered.
 */
#include "manager/adaptor/AdaptorManager.h"

#include "adaptor/data/local/LocalDataAdaptor.h"
#include "adaptor/data/qprdata/QPRDataAdaptor.h"
#include "adaptor/directorydata/ldapadaptor/WinLDAPAdaptor.h"
#include "adaptor/lldp/GenericLLDPAdaptor.h"
#include "adaptor/webdav/DAVDataAdaptor.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/adaptor/SystemAdaptor.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/config/ScriptDataAdaptor.h"
#include "manager/contact/ContactManager.h"
#include "manager/history/HistoryManager.h"
#include "manager/history/LocalHistoryAdaptor.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/onetouchdial/OneTouchDialManager.h"
#include "manager/upgrade/UpgradeManager.h"

namespace Control {

namespace {

using Utils::Log;

} // namespace

CAdaptorManager& CAdaptorManager::GetInstance()
{
    // Made on the first call and destroyed at process exit, in an order relative to other such
    // objects that the destructor has to allow for.
    static CAdaptorManager instance;
    return instance;
}

CAdaptorManager::CAdaptorManager() : m_registered(10, 10) {}

CAdaptorManager::~CAdaptorManager()
{
    // The listener goes first: a message it still handles may use the
    // configuration. The configuration and contact managers may have gone
    // first (the process-wide ones end in either order): they are not
    // touched any more.
    m_listener.Stop();
    m_listener.RemoveObserver(this);
    // With these pointers null, Reset skips its calls into the managers behind them and only
    // deletes the adaptors. Clearing the upgrade flag does the same for the upgrade manager, which
    // Reset would otherwise reach through its GetInstance.
    m_config = nullptr;
    m_contacts = nullptr;
    m_historyManager = nullptr;
    m_oneTouchManager = nullptr;
    m_upgradeAdaptorSet = false;
    Reset();
}

// Null entries in the supplied list are skipped, and of two sources of one kind the first is
// taken. In H.323 mode the list is empty, so the answer is null for every kind.
IConfigDataAdaptor* CAdaptorManager::SuppliedSource(Config::etDataSource kind) const
{
    for (unsigned i = 0; i < m_supplied.GetCount(); ++i) {
        IConfigDataAdaptor* source = *m_supplied.GetAt(static_cast<int>(i));
        if (source && source->GetDataSource() == kind)
            return source;
    }
    return nullptr;
}

// Registration comes first because it can refuse: a source whose name is taken never reaches the
// configuration manager. Needs m_config, which Initialize sets before the first call.
bool CAdaptorManager::AddSource(IConfigDataAdaptor* source)
{
    if (!RegisterAdaptor(source))
        return false;
    m_config->AddAdaptor(source);
    return true;
}

bool CAdaptorManager::Initialize(const Utils::CArray<IConfigDataAdaptor*>& sources, const CAdaptorFeatures& features,
                                 IBaseAdaptor* moduleDriver, IBaseAdaptor* systemAdaptor)
{
    // Makes a repeated Initialize possible: the adaptors of an earlier run would still hold their
    // names and every registration would fail. Reset leaves the managers set from outside in
    // place, so those given before this call stay in use.
    Reset();
    m_features = features;
    if (!m_config)
        m_config = Config::CConfigurationManager::GetInstance();
    // The default of -1 is not kH323Protocol, so an unreadable parameter means SIP mode.
    m_signalingProtocol = m_config->GetIntValue(Config::Param::SignalingProtocolAllocation, -1);

    // In H.323 mode the supplied sources are not used.
    if (m_signalingProtocol != kH323Protocol) {
        m_supplied = sources;
        IConfigDataAdaptor* profileManager = SuppliedSource(Config::eQPR);
        if (!profileManager)
            profileManager = m_createdQPR = new QPR::CQPRDataAdaptor(*m_config);
        // Null when the supplied source has this kind but another class. It is still registered
        // and used as a configuration source; only the functions that need the concrete adaptor go
        // without.
        m_qprData = dynamic_cast<QPR::CQPRDataAdaptor*>(profileManager);
        if (!AddSource(profileManager))
            return false;
    }
    if (!InitializeExchange())
        return false;
    // In H.323 mode no source is supplied.
    if (IConfigDataAdaptor* kindZero = SuppliedSource(Config::eDEFAULT)) {
        if (!AddSource(kindZero))
            return false;
    }
    if (IConfigDataAdaptor* lldp = SuppliedSource(Config::eLLDP)) {
        m_lldp = dynamic_cast<CLLDPDataAdaptor*>(lldp);
        if (!AddSource(lldp))
            return false;
    } else {
        // Also the way taken in H.323 mode, where nothing is supplied.
        m_createdLLDP = new CGenericLLDPAdaptor(*m_config);
        m_lldp = m_createdLLDP;
        if (!AddSource(m_createdLLDP)) {
            delete m_createdLLDP;
            m_createdLLDP = m_lldp = nullptr;
            return false;
        }
    }

    m_localData = new CLocalDataAdaptor(m_config->GetApplicationDataPath());
    // AddSource is not used here because the file is read between the two steps: the configuration
    // manager gets the adaptor only after ReadFile. A failed read does not end the start; it only
    // raises the mark for a lost configuration.
    if (!RegisterAdaptor(m_localData)) {
        delete m_localData;
        m_localData = nullptr;
        return false;
    }
    if (!m_localData->ReadFile())
        m_config->SetConfigurationLost();
    m_config->AddAdaptor(m_localData);

    m_script = SuppliedSource(Config::eSCRIPT);
    if (!m_script)
        m_script = m_createdScript = new Config::CScriptDataAdaptor(*m_config, *GetMessageManager());
    // As with the profile manager, m_script is the source in use whatever its class, while
    // m_scriptData is set only for the class that can parse script text.
    m_scriptData = dynamic_cast<Config::CScriptDataAdaptor*>(m_script);
    if (!AddSource(m_script))
        return false;
    if (systemAdaptor) {
        // A system adaptor without this interface is registered all the same, but m_system stays
        // null.
        m_system = dynamic_cast<ISystemAdaptor*>(systemAdaptor);
        if (!RegisterAdaptor(systemAdaptor))
            return false;
    }
    if (m_features.history) {
        m_localHistory = new CLocalHistoryAdaptor(m_config);
        if (!RegisterAdaptor(m_localHistory)) {
            delete m_localHistory;
            m_localHistory = nullptr;
            return false;
        }
    }
    if (moduleDriver && !RegisterAdaptor(moduleDriver)) {
        Log()->LogError(Utils::LOG_CAT_ADAPMGR, "ERROR! Unable to register the Module Driver Adaptor!\n");
        return false;
    }
    if (m_features.contacts && !CreateLDAPAdaptor())
        return false;
    // The listener's thread reads the adaptors set above: it starts once
    // they are all in place.
    return StartListener();
}

bool CAdaptorManager::ParseKORPConfigData(const Utils::CStringA& text,
                                          const std::function<void(CConfigData& data, bool parsed)>& callback)
{
    if (!m_scriptData)
        return false;
    m_scriptData->ParseKORPConfigData(text, callback);
    return true;
}

// Compares names exactly, in order of registration. The pointer returned is not the caller's to
// delete, and one created here is valid only until the next Reset or Initialize.
IBaseAdaptor* CAdaptorManager::GetAdaptor(const Utils::CStringW& name) const
{
    if (name.IsEmpty())
        return nullptr;
    for (unsigned i = 0; i < m_registered.GetCount(); ++i) {
        IBaseAdaptor* adaptor = *m_registered.GetAt(static_cast<int>(i));
        if (adaptor->GetName() == name)
            return adaptor;
    }
    return nullptr;
}

// Keeps the bare pointer and takes no ownership. Refusing null here is what lets GetAdaptor use
// each entry without a check.
bool CAdaptorManager::RegisterAdaptor(IBaseAdaptor* adaptor)
{
    if (!adaptor)
        return false;
    for (unsigned i = 0; i < m_registered.GetCount(); ++i) {
        if ((*m_registered.GetAt(static_cast<int>(i)))->GetName() == adaptor->GetName())
            return false;
    }
    m_registered.Add(adaptor);
    return true;
}

void CAdaptorManager::Reset()
{
    // The listener goes first: no message reaches an adaptor being deleted.
    m_listener.Stop();
    m_listener.RemoveObserver(this);
    // Supplied adaptors belong to the caller; those created here leave the
    // configuration manager before they go.
    // The contact manager lets go of the sources deleted here.
    if (m_contacts && m_ldap)
        m_contacts->RemoveDirectoryDataSource(m_ldap);
    if (m_contacts && m_contactSourceSet)
        m_contacts->SetContactDataSource(nullptr, Utils::CStringW());
    m_contactSourceSet = false;
    // Deleted only after the contact manager gave it up above, since its directory sources would
    // otherwise keep a pointer to a deleted object.
    delete m_ldap;
    m_ldap = nullptr;
    if (m_upgradeAdaptorSet)
        Upgrade::CUpgradeManager::GetInstance().SetUpgradeAdaptor(nullptr);
    m_upgradeAdaptorSet = false;
    if (m_config) {
        m_config->RemoveAdaptor(m_localData);
        m_config->RemoveAdaptor(m_createdQPR);
        m_config->RemoveAdaptor(m_createdLLDP);
        m_config->RemoveAdaptor(m_createdScript);
    }
    // When the script adaptor was created here, all three script pointers name the same object, so
    // they are cleared together. Only the "created" one is deleted; a supplied source is merely
    // forgotten. The profile-manager and LLDP pairs below follow the same rule.
    delete m_createdScript;
    m_createdScript = m_scriptData = nullptr;
    m_script = nullptr;
    m_system = nullptr;
    delete m_localData;
    m_localData = nullptr;
    delete m_createdQPR;
    m_createdQPR = m_qprData = nullptr;
    delete m_createdLLDP;
    m_createdLLDP = m_lldp = nullptr;
    ReleaseXMPPAdaptor();
    m_supplied.DeleteAll();
    // The list holds bare pointers, some of them to objects deleted above, so it is emptied in the
    // same pass.
    m_registered.DeleteAll();
    m_signalingProtocol = -1;
    m_exchangeTimer.Stop();
    // The history and one-touch dial managers let go of their sources.
    if (m_localHistory && m_historyManager)
        m_historyManager->SetDataSource(nullptr);
    delete m_localHistory;
    m_localHistory = nullptr;
    if (m_oneTouchSourceSet && m_oneTouchManager)
        m_oneTouchManager->SetDataSource(nullptr);
    m_oneTouchSourceSet = false;
    // The contact and calendar managers let go of the WebDAV adaptor too.
    if (m_dav && m_contacts)
        m_contacts->SetExchangeDataSource(nullptr, Utils::CStringW());
    if (m_dav && m_exchangeCalendar)
        m_exchangeCalendar->SetDataSource(nullptr);
    delete m_dav;
    m_dav = nullptr;
    // Back to the defaults, so that a later Initialize does not take over a login or a finished
    // start from the previous run.
    m_exchange = SExchangeState();
}

// Deletes and unregisters nothing, so GetAdaptor still finds the adaptors afterwards. The listener
// stops before the Exchange part, so no further message can start it again in between.
bool CAdaptorManager::Stop()
{
    m_listener.Stop();
    StopExchange();
    // Without a configuration manager, as before the first Initialize, the protocol keeps its
    // value.
    if (m_config)
        m_signalingProtocol = m_config->ReadSignalProtocol();
    return true;
}

} // namespace Control
