// The sessions manager: its lifecycle, the sessions, the queries, the call
// appearances and lines.
#include "agent/control/SessionsManager.h"

#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/byid/WEQConfigurationModule.h"

#include <QRegularExpression>

#include <set>

namespace {

using SessionValues::kDeskPhoneMode;
using SessionValues::kSipSignaling;
// Only the first appearances are offered for a new call.
constexpr int kOfferedAppearances = 3;

CSessionsManager*& Current()
{
    static CSessionsManager* current = nullptr;
    return current;
}

} // namespace

CSessionsManager* CSessionsManager::instance()
{
    CSessionsManager*& current = Current();
    if (!current)
        current = new CSessionsManager();
    return current;
}

CSessionsManager::CSessionsManager()
{
    WEQ_TRACE() << "Constructor";
}

CSessionsManager::~CSessionsManager()
{
    WEQ_TRACE() << "Destructor";
    m_sessions.clear();
    m_conferences.clear();
    m_callAppearances.clear();
    m_lineIndexes.clear();
    m_lineAppearances.clear();
    if (Current() == this)
        Current() = nullptr;
}

CSessionStateMachine* CSessionsManager::find(int connectionId)
{
    const auto entry = m_sessions.find(connectionId);
    return entry == m_sessions.end() ? nullptr : entry->second.get();
}

CSessionStateMachine* CSessionsManager::createSession(int callAppearanceId, int connectionId)
{
    WEQ_TRACE() << "Adding Session State Machine for callAppId = " << callAppearanceId
                << " and connectionId = " << connectionId;
    if (!m_callAppearances.count(callAppearanceId) && WEQConfigurationModule::GetLoginMode() != kDeskPhoneMode &&
        WEQConfigurationModule::GetSignaling() != kSipSignaling) {
        WEQ_TRACE().SetLevel(SessionValues::kLogError) << "Specified callAppId is not valid";
        return nullptr;
    }
    if (m_sessions.count(connectionId)) {
        WEQ_TRACE().SetLevel(SessionValues::kLogError) << "Specified connectionId is already used";
        return nullptr;
    }
    auto machine = std::make_unique<CSessionStateMachine>(getLineIndex(callAppearanceId), connectionId);
    CSessionStateMachine* created = machine.get();
    m_sessions[connectionId] = std::move(machine);
    if (callAppearanceId != -1)
        m_callAppearances[callAppearanceId] = connectionId;
    return created;
}

void CSessionsManager::destroySession(int connectionId)
{
    WEQ_TRACE() << "Removing Session State Machine for connectionId " << connectionId;
    const auto entry = m_sessions.find(connectionId);
    if (entry == m_sessions.end()) {
        WEQ_TRACE().SetLevel(SessionValues::kLogError)
            << "Session State Machine for connectionId " << connectionId << " not found!";
    } else {
        const int flags = entry->second->getSessionFlags();
        if (flags == 0 || (flags & CSessionStateMachine::kRemovalDeferred))
            m_sessions.erase(entry);
        else
            entry->second->setSessionFlags(flags | CSessionStateMachine::kRemovalDeferred);
    }
    for (auto& appearance : m_callAppearances) {
        if (appearance.second == connectionId) {
            appearance.second = -1;
            break;
        }
    }
}

CSessionStateMachine* CSessionsManager::getSessionStateMachine(int connectionId)
{
    CSessionStateMachine* machine = find(connectionId);
    if (!machine)
        WEQ_TRACE().SetLevel(SessionValues::kLogError)
            << "Session State Machine for connectionId " << connectionId << " not found";
    return machine;
}

CSessionStateMachine* CSessionsManager::getSessionListener(int connectionId)
{
    CSessionStateMachine* machine = find(connectionId);
    if (!machine)
        WEQ_TRACE().SetLevel(SessionValues::kLogError)
            << "Session State Machine for connectionId " << connectionId << " not found!";
    return machine;
}

QList<ISessionStateMachine*> CSessionsManager::getSessionStateMachines()
{
    QList<ISessionStateMachine*> machines;
    for (const auto& entry : m_sessions)
        machines.append(entry.second.get());
    return machines;
}

SessionDetails CSessionsManager::getSessionDetails(int connectionId)
{
    if (CSessionStateMachine* machine = find(connectionId))
        return machine->sessionDetails();
    return SessionDetails(-1, -1);
}

QList<SessionDetails> CSessionsManager::getSessionDetailsList()
{
    QList<SessionDetails> list;
    for (const auto& entry : m_sessions)
        list.append(entry.second->sessionDetails());
    return list;
}

CSessionStateMachine* CSessionsManager::updateOrCreateSession(int connectionId, const QString& name,
                                                              const QString& number, int connectionState,
                                                              uint32_t startTime, int callAppearanceId)
{
    CSessionStateMachine* created = nullptr;
    CSessionStateMachine* machine = find(connectionId);
    if (!machine) {
        created = createSession(callAppearanceId, connectionId);
        machine = created;
    }
    if (machine)
        machine->applySessionInfo(name, number, connectionState, startTime, false);
    return created;
}

// Queries.

int CSessionsManager::lastMatching(const std::function<bool(const CSessionStateMachine&)>& match)
{
    int last = -1;
    for (const auto& entry : m_sessions) {
        if (match(*entry.second))
            last = entry.first;
    }
    return last;
}

bool CSessionsManager::anyMatching(const std::function<bool(const CSessionStateMachine&)>& match)
{
    for (const auto& entry : m_sessions) {
        if (match(*entry.second))
            return true;
    }
    return false;
}

CSessionStateMachine* CSessionsManager::firstMatching(const std::function<bool(const SessionDetails&)>& match)
{
    for (const auto& entry : m_sessions) {
        if (match(entry.second->sessionDetails()))
            return entry.second.get();
    }
    return nullptr;
}

int CSessionsManager::getActiveCallId()
{
    const int id = lastMatching([](const CSessionStateMachine& s) { return s.getState() == 0; });
    WEQ_TRACE() << "Active call id = " << id;
    return id;
}

int CSessionsManager::getHeldCallId()
{
    const int id = lastMatching([](const CSessionStateMachine& s) { return s.getState() == 3; });
    WEQ_TRACE() << "Held call id = " << id;
    return id;
}

int CSessionsManager::getRingingCallId()
{
    const int id = lastMatching([](const CSessionStateMachine& s) { return s.getState() == 5; });
    WEQ_TRACE() << "Ringing call id = " << id;
    return id;
}

int CSessionsManager::getOutgoingCallId()
{
    const int id = lastMatching([](const CSessionStateMachine& s) {
        const SessionDetails details = s.sessionDetails();
        return details.outgoing &&
               (details.callState == kCallStateDelivered || details.callState == kCallStateInitiated);
    });
    WEQ_TRACE() << "Outgoing call id = " << id;
    return id;
}

int CSessionsManager::getWaitConsultCallId()
{
    const int id = lastMatching(
        [](const CSessionStateMachine& s) { return s.sessionDetails().callState == kCallStateWaitConsult; });
    WEQ_TRACE() << "Wait consult call id = " << id;
    return id;
}

bool CSessionsManager::hasRingingSession()
{
    return anyMatching([](const CSessionStateMachine& s) { return s.getState() == 5; });
}

bool CSessionsManager::isAllSessionsIdle()
{
    return !anyMatching([](const CSessionStateMachine& s) { return s.getState() != 4; });
}

bool CSessionsManager::isMoreThanOneHeldCall()
{
    int count = 0;
    for (const auto& entry : m_sessions) {
        if (entry.second->getState() == 3)
            ++count;
    }
    WEQ_TRACE() << "Number of calls on hold = " << count;
    return count > 1;
}

bool CSessionsManager::isSessionHeld(int connectionId)
{
    CSessionStateMachine* machine = find(connectionId);
    return machine && machine->getState() == 3;
}

bool CSessionsManager::isActiveCallKXZ()
{
    return anyMatching([](const CSessionStateMachine& s) { return s.getState() == 0 && !s.getCalledKxz().isEmpty(); });
}

bool CSessionsManager::hasWaitConsultSession()
{
    return anyMatching(
        [](const CSessionStateMachine& s) { return s.sessionDetails().callState == kCallStateWaitConsult; });
}

int CSessionsManager::getConsultOperationForActiveCall()
{
    CSessionStateMachine* machine = find(getActiveCallId());
    return machine ? machine->sessionDetails().consultOperation : 0;
}

bool CSessionsManager::isConsultTransferSession(int connectionId)
{
    CSessionStateMachine* machine = find(connectionId);
    return machine && machine->sessionDetails().consultOperation == 1;
}

bool CSessionsManager::isConsultConferenceSession(int connectionId)
{
    CSessionStateMachine* machine = find(connectionId);
    return machine && machine->sessionDetails().consultOperation == 2;
}

bool CSessionsManager::hasConsultTransferSession()
{
    return hasSessionWithConsultOperation(1);
}

bool CSessionsManager::hasSessionWithConsultOperation(int operation)
{
    return anyMatching(
        [operation](const CSessionStateMachine& s) { return s.sessionDetails().consultOperation == operation; });
}

std::shared_ptr<OperationDetails::BaseOperationDetails> CSessionsManager::getPendingSessionOperation(int connectionId)
{
    CSessionStateMachine* machine = find(connectionId);
    return machine ? machine->getPendingSessionOperation() : nullptr;
}

// Call appearances and lines.

int CSessionsManager::getFreeCallAppearanceId()
{
    int looked = 0;
    for (const auto& appearance : m_callAppearances) {
        if (looked++ == kOfferedAppearances)
            break;
        if (appearance.second == -1)
            return appearance.first;
    }
    return -1;
}

int CSessionsManager::getConnectionIdByCallAppearanceId(int callAppearanceId)
{
    const auto entry = m_callAppearances.find(callAppearanceId);
    return entry == m_callAppearances.end() ? -1 : entry->second;
}

int CSessionsManager::getLineIndex(int callAppearanceId)
{
    const auto entry = m_lineIndexes.find(callAppearanceId);
    return entry == m_lineIndexes.end() ? -1 : entry->second;
}

void CSessionsManager::updateCallAppearanceId(const CLineAppearance& record)
{
    const int id = record.id;
    WEQ_TRACE() << "callAppId = " << id;
    const auto entry = m_callAppearances.find(id);
    if (entry == m_callAppearances.end()) {
        WEQ_TRACE() << "addCallAppearanceId: callAppId = " << id;
        const int lineIndex = static_cast<int>(m_lineIndexes.size());
        m_lineIndexes[id] = lineIndex;
        m_callAppearances[id] = -1;
        return;
    }
    if (record.state > 0) {
        if (entry->second != -1)
            return;
        const auto line = m_lineIndexes.find(id);
        if (line == m_lineIndexes.end()) {
            WEQ_TRACE() << "LineAppearance " << id << "is not found";
            return;
        }
        for (const auto& session : m_sessions) {
            if (session.second->getLineIndex() == line->second) {
                WEQ_TRACE() << "Add connectionID = " << session.first << " to lineAppearance = " << id;
                entry->second = session.first;
                return;
            }
        }
        return;
    }
    if (WEQConfigurationModule::GetLoginMode() == kDeskPhoneMode)
        return;
    WEQ_TRACE() << "Erase connectionID = " << entry->second;
    entry->second = -1;
}

void CSessionsManager::clearLineAppearancesIfNotExist(const QList<CLineAppearance>& records)
{
    WEQ_TRACE() << "Enter";
    std::set<int> reported;
    for (const CLineAppearance& record : records)
        reported.insert(record.id);
    for (auto entry = m_callAppearances.begin(); entry != m_callAppearances.end();) {
        if (reported.count(entry->first)) {
            ++entry;
            continue;
        }
        m_lineIndexes.erase(entry->first);
        entry = m_callAppearances.erase(entry);
    }
    const auto from = m_lineAppearances.find(static_cast<int>(m_callAppearances.size()));
    if (from != m_lineAppearances.end())
        m_lineAppearances.erase(from, m_lineAppearances.end());
}

void CSessionsManager::addPhoneLineAppearance(int lineIndex)
{
    if (!m_lineAppearances.count(lineIndex))
        m_lineAppearances[lineIndex] = std::make_shared<PhoneLineAppearance>(lineIndex);
    WEQ_TRACE() << "number of line appearance= " << lineIndex;
}

std::shared_ptr<PhoneLineAppearance> CSessionsManager::getPhoneLineAppearance(int lineIndex)
{
    const auto entry = m_lineAppearances.find(lineIndex);
    return entry == m_lineAppearances.end() ? nullptr : entry->second;
}

void CSessionsManager::setLineAppearanceForSession(int connectionId)
{
    CSessionStateMachine* machine = find(connectionId);
    if (!machine)
        return;
    if (std::shared_ptr<PhoneLineAppearance> line = getPhoneLineAppearance(machine->getLineIndex()))
        machine->setLineAppearance(std::move(line));
}

void CSessionsManager::clearLineAppearanceOfSession(int connectionId)
{
    CSessionStateMachine* machine = find(connectionId);
    if (!machine)
        return;
    if (std::shared_ptr<PhoneLineAppearance> line = getPhoneLineAppearance(machine->getLineIndex()))
        line->clearTexts();
}

void CSessionsManager::updateLineAppearanceDisplay(const QString& display)
{
    static const QRegularExpression pattern("^([a-z])=.*$");
    const QRegularExpressionMatch match = pattern.match(display);
    if (!match.hasMatch())
        return;
    const int lineIndex = match.captured(1).at(0).unicode() - 'a';
    if (std::shared_ptr<PhoneLineAppearance> line = getPhoneLineAppearance(lineIndex))
        line->AddDisplay(display);
}
