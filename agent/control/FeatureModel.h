#pragma once
// FeatureModel: the model behind one feature button. It holds its own copy
// of at most one station feature, the button's lamp (0 empty, 1 on, 2 off),
// its display name, its visibility and the records of the attributes the
// feature needs before it is invoked; every change is announced by a signal.
//
// The agent feature manager owns the models and changes them on the core's
// listener thread under its feature-list mutex; the windows read them under
// the same mutex and follow the signals (queued to the GUI thread).
#include "core/data/FeatureRecords.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class FeatureModel : public QObject {
    Q_OBJECT
public:
    // Lamp states.
    enum { kEmpty = 0, kOn = 1, kOff = 2 };

    explicit FeatureModel(QObject* parent = nullptr);
    ~FeatureModel() override;
    FeatureModel(const FeatureModel&) = delete;
    FeatureModel& operator=(const FeatureModel&) = delete;

    // Takes a copy of the feature (null empties the button). The lamp is off
    // for a feature whose state is "off", on otherwise; the button is
    // visible when the feature has a location or forceVisible is set, and
    // the "agent-login" button is hidden while agentLoggedIn is 1.
    // The display name is the feature's name ("pub": its publish type) or
    // its label, then with a feature's details for call forwarding (the
    // address and destination), autodial, aux work (the reason code),
    // statistics displays, queue calls and, in SIP, message waiting.
    void setFeature(const CFeature* feature, int agentLoggedIn, bool forceVisible);
    // Back to the empty button: no feature, lamp 0, "Empty", visible.
    void reset();

    // The model's own copy; null while the button is empty.
    const CFeature* getFeature() const { return m_feature.get(); }
    int getState() const { return m_state; }
    QString getDisplayName() const { return m_displayName; }
    bool isVisible() const { return m_visible; }
    QStringList getAttributesAwaitingInput() const { return m_awaitingInput; }

    void setState(int state);
    void setDisplayName(const QString& name);
    void setVisible(bool visible);
    // Announces whether the button may be used; nothing is stored.
    void setLockState(bool enabled);

    // Lights the agent work-mode buttons for an agent state (1 after-call
    // work, 2 aux work, 3 ready), a ready mode (1 auto-in, 2 manual-in) and
    // whether this aux button is the active one; every other button goes
    // off. True when the lamp is on.
    bool updateAgentWorkState(int agentState, int readyMode, bool auxOn);

    // The value of the feature's first attribute of that name; empty when
    // there is none.
    Utils::CStringW getAttributeValue(const Utils::CStringW& name) const;
    // New copies of the required-attribute records; the caller owns them.
    std::vector<std::unique_ptr<CFeatureAttribute>> getRequiredAttributes() const;
    void clearRequiredAttributes();
    // Stores the value in the first required attribute of that name;
    // nothing when there is none. Values are never traced: one may be the
    // agent's password.
    void setAttributeValue(const Utils::CStringW& name, const Utils::CStringW& value);
    // The agent's input for a required attribute: a work code ("cwc-code")
    // ends with "#" in H.323 and is cut before its "#" in SIP; in H.323 a
    // one-character reason code gets "#" unless setting 825 is on.
    void setValueForRequiredAttribute(const QString& name, const QString& value);

signals:
    void stateChanged(int state);
    void displayNameChanged(const QString& displayName);
    void updateLockState(bool enabled);
    // state: for an "agent-logout" button 2 when its feature is "off" and 1
    // otherwise; 0 for every other button.
    void visibilityChanged(bool visible, int state);

private:
    void setRequiredAttributes();
    void addDisplayNameDetails();

    std::unique_ptr<CFeature> m_feature;
    int m_state = kEmpty;
    QString m_displayName;
    QStringList m_awaitingInput;
    std::vector<std::unique_ptr<CFeatureAttribute>> m_requiredAttributes;
    bool m_visible = true;
};

// Whether the feature's name or its publish type is the word.
bool FeatureIs(const CFeature& feature, const wchar_t* word);

using FeatureModelList = QList<FeatureModel*>;
Q_DECLARE_METATYPE(FeatureModelList)
