#pragma once
// The one contract of every control of the settings dialog: the setting it
// edits, its label and explanatory line, its value, whether the value is
// acceptable, the reasons it may be switched off (shown as its explanatory
// line) and its part in the text search. The dialog, its load and save, its
// rules and the lock manager reach items only through these operations.
// GUI thread only.
#include "DisableReason.h"

#include <QFrame>
#include <QVariant>

class CustomConfigFrame : public QFrame {
    Q_OBJECT
public:
    explicit CustomConfigFrame(QWidget* parent = nullptr);

    virtual void setLabelText(const QString& text);
    // Frames show the explanatory line under the label, or hide it for an
    // empty text.
    virtual void setAltText(const QString& text);
    virtual bool matchesSearch(const QString& text) const;
    // Replaces the previous state: the reasons that are also in the mask
    // disable the frame and show the first one's text as its explanatory
    // line; none enables it. The administrator's lock joins the mask the
    // first time it comes, and stays.
    virtual void setDisabledFlags(DisableReasons reasons);
    // The lock manager's form: `extra` carries the reasons above bit 31.
    Q_INVOKABLE void setDisabledFlags(int flags, int extra);
    virtual QVariant getValue() const;
    virtual void setValue(const QVariant& value);
    // Shows the frame when it matches the text, hides it otherwise; a frame
    // hidden by the user stays hidden and answers false.
    virtual bool applySearch(const QString& text);
    virtual bool isValid() const;
    // What the frame wants of a value it does not accept: the rule lines
    // (" - ...") of the message its validity mark shows, without that
    // message's heading; empty while the value is acceptable, or when the
    // frame has no rules to tell.
    virtual QString unmetRules() const;
    virtual QString labelText() const;
    virtual void setItemVisible(bool visible);

    void setSettingId(int id) { m_settingId = id; }
    int settingId() const { return m_settingId; }
    void setDisableMask(DisableReasons mask) { m_disableMask = mask; }
    DisableReasons disableMask() const { return m_disableMask; }
    bool isHiddenByUser() const { return m_hiddenByUser; }

signals:
    void validationStateChanged(bool isValid);

public slots:
    virtual void updateValidationState();

private:
    bool m_hiddenByUser = false;
    int m_settingId = -1;
    DisableReasons m_disableMask = 0;
};
