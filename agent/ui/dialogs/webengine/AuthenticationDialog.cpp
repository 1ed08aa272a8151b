#include "agent/ui/dialogs/webengine/AuthenticationDialog.h"

#include "agent/widgets/FocusButtons.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

QString AuthTr(const char* text)
{
    return QCoreApplication::translate("AuthenticationDialog", text);
}

QLabel* AuthLabel(const char* name, const char* text, QWidget* parent)
{
    auto* label = new QLabel(AuthTr(text), parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

} // namespace

AuthenticationDialog::AuthenticationDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("AuthenticationDialog"));
    resize(319, 171);
    setWindowTitle(AuthTr("Authentication"));

    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->addWidget(AuthLabel("label_5", "Authentication required", this));

    auto* grid = new QGridLayout();
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->addWidget(AuthLabel("label_4", "Domain:", this), 0, 0);
    m_pDomainNameLabel = AuthLabel("m_pDomainNameLabel", "domain name", this);
    grid->addWidget(m_pDomainNameLabel, 0, 1);
    grid->addWidget(AuthLabel("label_6", "Username:", this), 1, 0);
    m_pLoginEdit = new QLineEdit(this);
    m_pLoginEdit->setObjectName(QStringLiteral("m_pLoginEdit"));
    m_pLoginEdit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    grid->addWidget(m_pLoginEdit, 1, 1);
    grid->addWidget(AuthLabel("label_3", "Password:", this), 2, 0);
    m_pPasswordEdit = new QLineEdit(this);
    m_pPasswordEdit->setObjectName(QStringLiteral("m_pPasswordEdit"));
    m_pPasswordEdit->setEchoMode(QLineEdit::Password);
    grid->addWidget(m_pPasswordEdit, 2, 1);
    layout->addLayout(grid);
    layout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    auto* buttons = new QHBoxLayout();
    buttons->setObjectName(QStringLiteral("horizontalLayout_4"));
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto* login = new CPushButtonFocus(AuthTr("Sign in"), this);
    login->setObjectName(QStringLiteral("m_pBtnLogin"));
    auto* cancel = new CPushButtonFocus(AuthTr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("m_pBtnCancel"));
    buttons->addWidget(login);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(login, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void AuthenticationDialog::setDomainName(const QString& host)
{
    m_pDomainNameLabel->setText(host);
}

QString AuthenticationDialog::user() const
{
    return m_pLoginEdit->text();
}

QString AuthenticationDialog::password() const
{
    return m_pPasswordEdit->text();
}
