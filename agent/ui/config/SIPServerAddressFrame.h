#pragma once
// One SIP server: its address, port and transport in a details panel, a
// summary line ("address:port  transport") beside the label that opens and
// closes the panel like the arrow button. A change of transport puts that
// transport's default port (5061 for TLS, else 5060) in place of the typed
// one. The address and the port are marked as they are typed; the frame is
// valid when both are acceptable, or when it is disabled or hidden by the
// user, and signals each change of that validity once. The value is the
// list (address, port, transport).
#include "LabelledConfigFrame.h"

class CStyledComboBox;
class CToolButtonFocus;
class QFrame;
class QIntValidator;
class QLineEdit;
class QRegExpValidator;

class SIPServerAddressFrame : public LabelledConfigFrame {
    Q_OBJECT
public:
    explicit SIPServerAddressFrame(QWidget* parent = nullptr);
    ~SIPServerAddressFrame() override;

    QVariant getValue() const override;
    // A list of the address, the port (empty: the transport's default) and
    // the transport (an item's exact text, else the current one stays).
    void setValue(const QVariant& value) override;
    bool isValid() const override;
    // Each field not acceptable by its caption, then its rule lines.
    QString unmetRules() const override;

    void setAddress(const QString& address);
    void setPort(const QString& port);
    void setTransportList(const QStringList& transports);
    void setAddressValidator(const QRegExpValidator* validator);
    void setPortValidator(const QIntValidator* validator);
    void setAddressValidationMessage(const QString& message) { m_addressValidationMessage = message; }
    void setPortValidationMessage(const QString& message) { m_portValidationMessage = message; }
    void setServerValidationMessage(const QString& message) { m_serverValidationMessage = message; }

public slots:
    void updateValidationState() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void onMoreToolButtonClicked(bool checked);
    void onTransportCurrentIndexChanged(int index);
    void updateFullAddressLabel();

private:
    struct SForm;

    QString defaultPort() const;
    bool fieldValid(const QLineEdit& edit) const;

    SForm* m_form;
    QString m_portValidationMessage;
    QString m_addressValidationMessage;
    QString m_serverValidationMessage;
    bool m_lastValid = true;
};
