#pragma once
// The presence tests' records: presences as the core reports them, and a
// mediator that answers from fields of the test's and records what the
// presence manager sends.
#include "agent/settings/WEQUtils.h"
#include "agent/ui/appmanagers/BasePresenceMediator.h"
#include "agent/ui/appmanagers/PresenceManager.h"
#include "message/PresenceMessages.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace PresenceTesting {

// A presence record of the core: the person's state and, when given, the
// application channel's note.
inline CPresenceData CoreRecord(const QString& userId, int state, const QString& note = QString())
{
    CPresenceData data;
    data.userId = ToCString(userId);
    CPresenceElement person;
    person.state = state;
    data.personData.Set(person);
    if (!note.isNull()) {
        CPresenceElement channel;
        channel.channel = 0;
        channel.contact = L"Note";
        channel.message.Set(ToCString(note));
        data.channelData.Add(channel);
    }
    return data;
}

// What the mediator answers and what it was sent, shared with the test (the
// manager owns the mediator).
struct MediatorState {
    int loginMode = 1;
    int presenceState = 1;
    QString domain = QStringLiteral("qelto.test");
    QString extension = QStringLiteral("2001@qelto.test");
    QString userName = QStringLiteral("2001");
    QList<QHash<QString, QVariant>> auxCodes;
    bool registered = false;
    PresenceManager* manager = nullptr;

    void Record(const std::string& line)
    {
        std::lock_guard<std::mutex> lock(mutex);
        lines.push_back(line);
    }
    std::vector<std::string> Lines()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return lines;
    }

    std::mutex mutex;
    std::vector<std::string> lines;
};

class RecordingMediator : public BasePresenceMediator {
public:
    explicit RecordingMediator(std::shared_ptr<MediatorState> state) : m_state(std::move(state)) {}

    void registerObserver() override { m_state->registered = true; }
    void setPresenceManager(PresenceManager* manager) override { m_state->manager = manager; }
    int sendRequest(Msg::CBaseRequest* request) override
    {
        if (auto* availability = dynamic_cast<Msg::CSetPresenceAvailabilityRequest*>(request)) {
            m_state->Record("availability " + std::to_string(availability->availability) +
                            (availability->automatic ? " automatic" : ""));
        } else if (auto* note = dynamic_cast<Msg::CSetPresenceNoteRequest*>(request)) {
            m_state->Record("note " + ToQString(note->presenceNote).toStdString());
        } else if (auto* get = dynamic_cast<Msg::CGetPresenceRequest*>(request)) {
            std::string line = get->subscribe ? "subscribe" : "get";
            for (unsigned i = 0; i < get->contactsForPresence.GetCount(); ++i) {
                const CContactInfo& contact = *get->contactsForPresence.GetAt(static_cast<int>(i));
                line += " " + ToQString(contact.userId.Get()).toStdString();
                if (contact.contactId.IsSet())
                    line += "#id";
            }
            if (get->expires.IsSet())
                line += " expires";
            m_state->Record(line);
        } else {
            m_state->Record("request");
        }
        return 1;
    }
    bool sendEvent(Msg::CBaseMessage* event) override
    {
        m_state->Record(dynamic_cast<Msg::CContinuePresenceSubscriptionsEvent*>(event) ? "continue" : "event");
        return true;
    }
    QString getPresenceDomain() override { return m_state->domain; }
    QList<QHash<QString, QVariant>> getReasonCodes(int type) override
    {
        return type == 0 ? m_state->auxCodes : QList<QHash<QString, QVariant>>();
    }
    int getLoginMode() override { return m_state->loginMode; }
    QString getCurrentUserExtension() override { return m_state->extension; }
    QString getCurrentUserName() override { return m_state->userName; }
    int getPresenceState() override { return m_state->presenceState; }

private:
    std::shared_ptr<MediatorState> m_state;
};

} // namespace PresenceTesting
