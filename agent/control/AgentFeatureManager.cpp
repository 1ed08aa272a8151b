// The agent feature manager's life and its feature list: the buttons, the
// indices of the well-known features and their availability signals.
#include "agent/control/AgentFeatureManager.h"

#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/WEQUtils.h"
#include "agent/settings/byid/WEQConfigurationModule.h"

#include <QMetaType>

#include <algorithm>

namespace {

// Buttons made up front; updateFeature fills them from the front and appends a model only once all
// 24 are taken, so the 25th feature gets index 24.
constexpr int kInitialButtons = 24;
// Holds 0 for auto-in and 1 for manual-in, unlike the readyMode arguments, where auto-in is 1 and
// manual-in is 2.
constexpr int32_t kAgentAvailabilityAuto = 745;

// Function-local static, so it is built on first use whatever the order of static initialisation.
// It is not recursive.
std::mutex& InstanceMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Returns a reference so that Instance can fill the slot and Destroy can empty it; both hold
// InstanceMutex while they touch it.
CAgentFeatureManager*& InstanceSlot()
{
    static CAgentFeatureManager* instance = nullptr;
    return instance;
}

// Name and location must both match, so two aux-work buttons at locations 4 and 5 stay separate
// features.
bool SameFeature(const CFeature& a, const CFeature& b)
{
    return a.location.Get() == b.location.Get() && a.fnu == b.fnu;
}

Utils::CStringW ReasonCodeAttribute(const FeatureModel& model)
{
    return model.getAttributeValue(L"qelto-zq-reason-code");
}

} // namespace

// The constructor runs with InstanceMutex held, so nothing it calls may come back here. After
// Destroy, the next call makes a fresh manager.
CAgentFeatureManager* CAgentFeatureManager::Instance()
{
    std::lock_guard<std::mutex> lock(InstanceMutex());
    CAgentFeatureManager*& instance = InstanceSlot();
    if (!instance)
        instance = new CAgentFeatureManager();
    return instance;
}

// The slot is emptied under the lock but the delete runs outside it: the destructor waits for
// waiting threads and emits signals, and code reached from there that calls Instance would
// otherwise block on the held mutex. A second call deletes null, which does nothing.
void CAgentFeatureManager::Destroy()
{
    WEQ_TRACE() << "Enter";
    CAgentFeatureManager* instance = nullptr;
    {
        std::lock_guard<std::mutex> lock(InstanceMutex());
        std::swap(instance, InstanceSlot());
    }
    delete instance;
}

CAgentFeatureManager::CAgentFeatureManager()
{
    WEQ_TRACE() << "Enter";
    // Queued signal connections need the list type registered before updateButtonList can carry it
    // to another thread.
    qRegisterMetaType<FeatureModelList>("FeatureModelList");
    clearFeatureList();
    for (int i = 0; i < kInitialButtons; ++i)
        m_featureModelList.append(new FeatureModel());
}

// The order matters: waiting threads must be gone before any state is torn down, and the models
// must outlive reset, which still empties each of them. Model pointers that receivers got through
// updateButtonList are dead after this.
CAgentFeatureManager::~CAgentFeatureManager()
{
    WEQ_TRACE() << "Enter";
    releaseWaits();
    reset(true);
    {
        std::lock_guard<std::recursive_mutex> lock(featureListMutex);
        m_loginFAC.reset();
        m_logoutFAC.reset();
    }
    // Repeated here because clearFeatureList holds this signal back while a logout code exists,
    // and the code has only just been dropped.
    emit logoutFeatureAvailable(false);
    qDeleteAll(m_featureModelList);
    m_featureModelList.clear();
}

// The listeners are borrowed, never deleted here. updateFeature calls them under the same mutex,
// so a call from another thread returns only when a running lamp update has finished with the old
// pointers.
void CAgentFeatureManager::setLampListeners(IObservingFeatureLamps* observing,
                                            INoHoldConferenceFeatureLamp* noHoldConference)
{
    std::lock_guard<std::recursive_mutex> lock(featureListMutex);
    m_observingLamps = observing;
    m_noHoldConferenceLamp = noHoldConference;
}

IObservingFeatureLamps* CAgentFeatureManager::observingLamps()
{
    std::lock_guard<std::recursive_mutex> lock(featureListMutex);
    return m_observingLamps;
}

INoHoldConferenceFeatureLamp* CAgentFeatureManager::noHoldConferenceLamp()
{
    std::lock_guard<std::recursive_mutex> lock(featureListMutex);
    return m_noHoldConferenceLamp;
}

// Takes -1 as "no button" and returns null for it. The lock ends with the call, so
// lightDefaultAuxButton and getFeatureByIndex hold it themselves while they use the model.
FeatureModel* CAgentFeatureManager::modelAt(int index)
{
    std::lock_guard<std::recursive_mutex> lock(featureListMutex);
    return index >= 0 && index < m_featureModelList.size() ? m_featureModelList.at(index) : nullptr;
}

// Orders the features, feeds them one by one to updateFeature, then takes the steps that need the
// whole list. agentStateChanged is only ever set to true here, so the caller must initialise it.
void CAgentFeatureManager::updateFeatureList(CFeatureList& list, int agentState, int readyMode,
                                             const Utils::CStringW& reasonCode, bool clearOnFull,
                                             bool& agentStateChanged)
{
    WEQ_TRACE() << "FeatureList state: " << list.state.GetString() << ", size = " << list.feature.GetSize();
    const int signaling = WEQConfigurationModule::GetSignaling();
    const bool full = list.state == L"full";
    // A full list counts as a possible state change at once, unless it only updates labels; a
    // partial one counts only if it holds a work-mode feature.
    if (full) {
        if (!list.labelUpdate)
            agentStateChanged = true;
        if (clearOnFull) {
            // SIP only empties the buttons. Otherwise reset also wakes a sign-in waiter, turns the
            // release check back on and sets the sign-in state to undecided.
            if (signaling == kSipSignaling)
                clearFeatureList();
            else
                reset(false);
        }
    }
    std::vector<CFeature> located;
    std::vector<CFeature> unlocated;
    for (unsigned i = 0; i < list.feature.GetSize(); ++i) {
        CFeature& feature = *list.feature.GetAt(static_cast<int>(i));
        // The marks go into the caller's list itself, before the copy is taken, so both carry
        // them.
        if (feature.fnu == L"no-hold-conf") {
            feature.Cancel = true;
            feature.SIPReason = true;
        }
        (feature.location.IsSet() ? located : unlocated).push_back(feature);
    }
    // Arrival order no longer decides positions: locations 5, unset, 2 become 2, 5, unset and,
    // after a clear, take buttons 0, 1 and 2. Equal locations keep their arrival order.
    std::stable_sort(located.begin(), located.end(),
                     [](const CFeature& a, const CFeature& b) { return a.location.Get() < b.location.Get(); });
    located.insert(located.end(), unlocated.begin(), unlocated.end());
    for (const CFeature& feature : located) {
        updateFeature(feature, agentState, readyMode, reasonCode, full);
        if (!agentStateChanged && !list.labelUpdate)
            agentStateChanged = isAgentWorkModeFeature(feature);
    }
    // Has to follow the loop, since a button matching the agent's reason code may come anywhere in
    // the list and takes precedence.
    if (full && signaling == kSipSignaling && agentState == 2)
        lightDefaultAuxButton(readyMode);
    if (full && signaling == kH323Signaling) {
        checkRequiredFeatures();
        bool codes = false;
        {
            // Both codes are needed before sign-in is judged on this path. The result is copied
            // out so that updateFACDownloadState is called without this lock.
            std::lock_guard<std::recursive_mutex> lock(featureListMutex);
            codes = m_loginFAC && m_logoutFAC;
        }
        if (codes)
            updateFACDownloadState();
    }
    // Unlike the H.323 step this is not tied to full lists, but it runs only while no judgement
    // stands; clearFeatureList withdraws the judgement.
    if (!featuresReceived() && signaling == kSipSignaling &&
        (WEQConfigurationModule::GetLoginMode() == 2 || m_endpointInfoDownload) && hasAgentWorkModeFeatures(list))
        updateFACDownloadState();
    // Comes last because the loop may have rewritten the availability setting that the lock states
    // are read from.
    updateFeaturesLockState(agentState > 0);
}

void CAgentFeatureManager::lightDefaultAuxButton(int readyMode)
{
    std::lock_guard<std::recursive_mutex> lock(featureListMutex);
    if (m_reasonCodedAuxLit)
        return;
    // Prefers the aux button without a reason code, then the first aux button. With no aux button
    // the index stays -1, modelAt gives null and nothing is lit.
    int index = DefaultAuxFeatureIndex;
    if (index < 0 && !m_auxWorkIndices.empty())
        index = m_auxWorkIndices.front();
    FeatureModel* model = modelAt(index);
    if (model && model->updateAgentWorkState(2, readyMode, true)) {
        const QString code = ToQString(ReasonCodeAttribute(*model));
        WEQ_TRACE() << "Aux feature button with reason code " << (code.isEmpty() ? QStringLiteral("default") : code)
                    << " updated to on state";
    }
}

// A feature that already has a button is refreshed in place and its index stays; a new one takes
// the first empty button and is then recognised. The signals and lamp calls go out with
// featureListMutex held.
void CAgentFeatureManager::updateFeature(const CFeature& feature, int agentState, int readyMode,
                                         const Utils::CStringW& reasonCode, bool fullList)
{
    WEQ_TRACE() << "Feature: " << feature.fnu.GetString() << " PubType: " << feature.pubType.Get().GetString()
                << " State: " << feature.state.GetString();
    std::lock_guard<std::recursive_mutex> lock(featureListMutex);
    int idx = -1;
    for (int i = 0; i < m_featureModelList.size(); ++i) {
        const CFeature* held = m_featureModelList.at(i)->getFeature();
        // The search may stop at the first empty button because the used ones are contiguous: they
        // fill from the front and are emptied all together. With three features held, a new one
        // gets index 3.
        if (!held) {
            idx = i;
            break;
        }
        if (SameFeature(*held, feature)) {
            // A login index above the logout index means that logout sits on the earlier button,
            // as after a swap by toggleLoginLogoutFeatures, so a refresh must keep it visible.
            const bool forceVisible = feature.fnu == L"agent-logout" && LoginFeatureIndex > LogoutFeatureIndex;
            m_featureModelList.at(i)->setFeature(&feature, m_agentLoginState, forceVisible);
            applyFeatureState(feature);
            emit updateButtonList(m_featureModelList);
            return;
        }
    }
    if (idx < 0) {
        idx = m_featureModelList.size();
        WEQ_TRACE() << "Append new feature, index = " << idx;
        m_featureModelList.append(new FeatureModel());
    }
    FeatureModel* model = m_featureModelList.at(idx);
    model->setFeature(&feature, m_agentLoginState, false);
    // Must follow setFeature, because the reason code is read from the model and a login/logout
    // swap copies the features out of the models. aux-work is kept out of the next step since its
    // lamp is chosen by reason code.
    applyRecognisedFeature(feature, idx, reasonCode, agentState, readyMode);
    if (fullList && WEQConfigurationModule::GetSignaling() == kSipSignaling && !FeatureIs(feature, L"aux-work") &&
        model->updateAgentWorkState(agentState, readyMode, true))
        WEQ_TRACE() << "Updated to on state";
    applyFeatureState(feature);
    emit updateButtonList(m_featureModelList);
}

// Runs under the lock of updateFeature, and only when a feature first gets a button, so the index
// arrays gain no duplicates between clears.
void CAgentFeatureManager::applyRecognisedFeature(const CFeature& feature, int idx, const Utils::CStringW& reasonCode,
                                                  int agentState, int readyMode)
{
    const int loginState = m_agentLoginState;
    if (feature.fnu == L"agent-login") {
        LoginFeatureIndex = idx;
        // Keeps the usable action on the earlier button. With login on 3, logout arriving on 7 and
        // the agent logged in, the two swap: logout moves to 3 and login to 7. While the login
        // state is -1 nothing moves.
        const int logout = LogoutFeatureIndex;
        if (logout >= 0 && idx < logout && loginState == 1)
            toggleLoginLogoutFeatures(true);
        else if (logout >= 0 && idx > logout && loginState == 0)
            toggleLoginLogoutFeatures(false);
    } else if (feature.fnu == L"agent-logout") {
        LogoutFeatureIndex = idx;
        emit logoutFeatureAvailable(true);
        const int login = LoginFeatureIndex;
        if (login >= 0 && login < idx && loginState == 1)
            toggleLoginLogoutFeatures(true);
        else if (login >= 0 && login > idx && loginState == 0)
            toggleLoginLogoutFeatures(false);
    } else if (FeatureIs(feature, L"after-call")) {
        AfterCallFeatureIndex = idx;
        emit acwFeatureAvailable(true);
    } else if (FeatureIs(feature, L"aux-work")) {
        m_auxWorkIndices.push_back(idx);
        FeatureModel* model = m_featureModelList.at(idx);
        const Utils::CStringW code = ReasonCodeAttribute(*model);
        // For agent code 3 and buttons coded empty, then 3, the first becomes the default and the
        // second is matched. Once one has matched, later buttons without a code no longer change
        // the default.
        if (code == reasonCode) {
            model->updateAgentWorkState(agentState, readyMode, true);
            m_reasonCodedAuxLit = true;
        } else if (!m_reasonCodedAuxLit && code.IsEmpty()) {
            DefaultAuxFeatureIndex = idx;
        }
        emit auxWorkAvailable(true);
    } else if (FeatureIs(feature, L"auto-in")) {
        AutoInFeatureIndex = idx;
        emit autoInFeatureAvailable(true);
    } else if (FeatureIs(feature, L"manual-in")) {
        ManualInFeatureIndex = idx;
    } else if (FeatureIs(feature, L"kiv-display")) {
        m_kivDisplayIndices.push_back(idx);
    } else if (FeatureIs(feature, L"normal")) {
        NormalFeatureIndex = idx;
    } else if (FeatureIs(feature, L"callr-info")) {
        CallerInfoFeatureIndex = idx;
    } else if (FeatureIs(feature, L"uui-info")) {
        UUIInfoFeatureIndex = idx;
    } else if (FeatureIs(feature, L"xkld-info")) {
        XKLDInfoFeatureIndex = idx;
    } else if (FeatureIs(feature, L"serv-obsrv") || FeatureIs(feature, L"sip-sobsrv")) {
        ServiceObservingFeatureIndex = idx;
    } else if (FeatureIs(feature, L"release")) {
        ReleaseFeatureIndex = idx;
    } else if (FeatureIs(feature, L"work-code")) {
        WorkCodeFeatureIndex = idx;
    } else if (FeatureIs(feature, L"no-hold-conf")) {
        NoHoldConferenceFeatureIndex = idx;
    }
}

// Runs for new and refreshed features alike. Only a lit manual-in or auto-in writes the
// availability setting; an unlit one leaves it as it was.
void CAgentFeatureManager::applyFeatureState(const CFeature& feature)
{
    const bool on = feature.state == L"on";
    const QString state = ToQString(feature.state);
    if (FeatureIs(feature, L"manual-in") && on)
        WEQConfigurationModule::SetSetting(kAgentAvailabilityAuto, 1);
    else if (FeatureIs(feature, L"auto-in") && on)
        WEQConfigurationModule::SetSetting(kAgentAvailabilityAuto, 0);
    else if (FeatureIs(feature, L"serv-obsrv")) {
        if (m_observingLamps)
            m_observingLamps->setObservingLampStatus(state);
    } else if (FeatureIs(feature, L"sip-sobsrv")) {
        if (m_observingLamps)
            m_observingLamps->setSIPObservingFlags(feature.SOListenOnly, feature.SOCoaching);
    } else if (FeatureIs(feature, L"no-hold-conf")) {
        if (m_noHoldConferenceLamp)
            m_noHoldConferenceLamp->UpdateFeatureStatus(state);
    }
}

// Swaps on every call without checking the present order, so a second call undoes the first.
// loggedIn only decides whether logout is forced visible. If either button is missing, nothing
// changes.
void CAgentFeatureManager::toggleLoginLogoutFeatures(bool loggedIn)
{
    WEQ_TRACE() << "Enter";
    std::lock_guard<std::recursive_mutex> lock(featureListMutex);
    const int login = LoginFeatureIndex;
    const int logout = LogoutFeatureIndex;
    WEQ_TRACE() << " LoginFeatureIndex = " << login << " LogoutFeatureIndex = " << logout
                << " m_featureModelList size = " << m_featureModelList.size();
    const CFeature* loginFeature = getFeatureByIndex(login);
    const CFeature* logoutFeature = getFeatureByIndex(logout);
    if (!loginFeature || !logoutFeature)
        return;
    // Copies are needed because the pointers refer to the models' own features, and the first
    // setFeature would overwrite the login feature before it is moved.
    const CFeature loginCopy = *loginFeature;
    const CFeature logoutCopy = *logoutFeature;
    m_featureModelList.at(login)->setFeature(&logoutCopy, m_agentLoginState, loggedIn);
    m_featureModelList.at(logout)->setFeature(&loginCopy, m_agentLoginState, false);
    LoginFeatureIndex = logout;
    LogoutFeatureIndex = login;
}

void CAgentFeatureManager::updateFeaturesLockState(bool agentLoggedIn)
{
    std::lock_guard<std::recursive_mutex> lock(featureListMutex);
    WEQ_TRACE() << "Enter "
                << "featureListMutex size = " << m_featureModelList.size();
    for (FeatureModel* model : m_featureModelList) {
        const CFeature* feature = model->getFeature();
        if (!feature || !isAgentWorkModeFeature(*feature))
            continue;
        if (!agentLoggedIn) {
            model->setLockState(false);
        } else if (feature->fnu == L"auto-in" || feature->fnu == L"manual-in") {
            Utils::CStringW text;
            WEQConfigurationModule::GetSetting(kAgentAvailabilityAuto, text);
            // Text that is not a number gives 0 and so counts as auto-in. For 0, auto-in gets true
            // and manual-in false; for 1 the reverse; any other number gives both true.
            const int mode = ToQString(text).toInt();
            model->setLockState(feature->fnu == L"manual-in" ? mode != 0 : mode != 1);
        } else {
            model->setLockState(true);
        }
    }
}

// Empties the models but keeps them, so model pointers and the button count survive. The agent's
// login state and the login and logout codes are left alone.
void CAgentFeatureManager::clearFeatureList()
{
    WEQ_TRACE() << "Enter";
    std::lock_guard<std::recursive_mutex> lock(featureListMutex);
    for (FeatureModel* model : m_featureModelList)
        model->setFeature(nullptr, m_agentLoginState, false);
    m_kivDisplayIndices.clear();
    m_auxWorkIndices.clear();
    emit auxWorkAvailable(false);
    LoginFeatureIndex = -1;
    LogoutFeatureIndex = -1;
    DefaultAuxFeatureIndex = -1;
    m_reasonCodedAuxLit = false;
    // With a logout code, the agent can still log out without a button, so the action stays
    // available.
    if (!m_logoutFAC)
        emit logoutFeatureAvailable(false);
    NormalFeatureIndex = -1;
    AfterCallFeatureIndex = -1;
    emit acwFeatureAvailable(false);
    AutoInFeatureIndex = -1;
    emit autoInFeatureAvailable(false);
    ManualInFeatureIndex = -1;
    CallerInfoFeatureIndex = -1;
    UUIInfoFeatureIndex = -1;
    ServiceObservingFeatureIndex = -1;
    ReleaseFeatureIndex = -1;
    {
        // Taken inside featureListMutex, which is the required order; a waiter must not find a
        // judgement made for the old list.
        std::lock_guard<std::mutex> wait(m_waitMutex);
        m_agentRegisterAllowed = false;
        m_featuresReceived = false;
    }
    XKLDInfoFeatureIndex = -1;
    WorkCodeFeatureIndex = -1;
    NoHoldConferenceFeatureIndex = -1;
    emit updateButtonList(m_featureModelList);
    setSpecifiedAuxReasonCode(QStringLiteral("-1"));
}

// The wait mutex is released before clearFeatureList, which takes it again after featureListMutex;
// holding it across that call would deadlock. The count rises before the notify so that a woken
// waiter can see the reset.
void CAgentFeatureManager::reset(bool resetLoginState)
{
    WEQ_TRACE() << "Enter";
    {
        std::lock_guard<std::mutex> lock(m_waitMutex);
        ++m_resets;
    }
    m_featuresCondition.notify_all();
    m_releaseCheckEnabled = true;
    clearFeatureList();
    if (resetLoginState)
        m_agentLoginState = -1;
    updateEnableAgentRegister(0);
}

// The next setFeature on that button changes what the pointer refers to, so a caller that goes on
// using it holds featureListMutex or takes a copy.
const CFeature* CAgentFeatureManager::getFeatureByIndex(int index)
{
    WEQ_TRACE() << "Enter";
    std::lock_guard<std::recursive_mutex> lock(featureListMutex);
    const FeatureModel* model = modelAt(index);
    const CFeature* feature = model ? model->getFeature() : nullptr;
    if (!feature)
        WEQ_TRACE().SetLevel(kErrorLevel) << "Feature with index = " << index << " not found!";
    return feature;
}

// The check flag is not cleared here, so each full H.323 list without a release button raises the
// message again until setReleaseCheckEnabled(false).
void CAgentFeatureManager::checkRequiredFeatures()
{
    WEQ_TRACE() << "Enter";
    if (!m_releaseCheckEnabled)
        return;
    {
        std::lock_guard<std::recursive_mutex> lock(featureListMutex);
        for (const FeatureModel* model : m_featureModelList) {
            const CFeature* feature = model->getFeature();
            if (feature && feature->fnu == L"release")
                return;
        }
    }
    // Raised after the lock is given up, so the user interface is not entered with the feature
    // list held.
    WEQAUserInterfaceController::Instance()->raiseShowErrorMessage(
        tr("Station is not properly configured. Feature 'release' is misssing. The feature is required to drop the "
           "calls.\n\nPlease contact system administrator or refer WEQ-A Deployment Guide."),
        MessageType(1), nullptr, nullptr, nullptr, false, false);
}
