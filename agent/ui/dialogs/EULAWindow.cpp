#include "agent/ui/dialogs/EULAWindow.h"

#include "agent/ui/dialogs/EULADialog.h"

#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/StartupFile.h"
#include "agent/widgets/FocusButtons.h"
#include "agent/widgets/MessageBoxKinds.h"
#include "agent/widgets/ScreenPlacement.h"
#include "agent/widgets/WidgetResources.h"
#include "core/base/Errors.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

EULAWindow::EULAWindow(const QString& path, bool readOnly, QWidget* parent)
    : QDialog(parent), m_page(new EULADialog(path, this, readOnly)), m_readOnly(readOnly)
{
    QeltoWidgets::KeepOnScreen(*this);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout_2"));
    row->setSpacing(0);
    auto* stack = new QStackedWidget(this);
    stack->setObjectName(QStringLiteral("m_stackedWidget"));
    stack->setMinimumWidth(600);
    row->addWidget(stack);
    layout->addLayout(row);
    auto* buttons = new QFrame(this);
    buttons->setObjectName(QStringLiteral("m_buttonsFrame"));
    buttons->setFixedHeight(50);
    auto* buttonsLayout = new QHBoxLayout(buttons);
    buttonsLayout->setObjectName(QStringLiteral("horizontalLayout"));
    buttonsLayout->setSpacing(0);
    m_exitButton = new CPushButtonFocus(buttons);
    m_exitButton->setObjectName(QStringLiteral("m_exitButton"));
    m_exitButton->setText(tr("Cancel"));
    m_exitButton->setAccessibleName(tr("Cancel"));
    m_nextButton = new CPushButtonFocus(buttons);
    m_nextButton->setObjectName(QStringLiteral("m_nextButton"));
    buttonsLayout->addWidget(m_exitButton);
    buttonsLayout->addStretch();
    buttonsLayout->addWidget(m_nextButton);
    layout->addWidget(buttons);

    setObjectName(QStringLiteral("EULAWindow"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowModality(Qt::WindowModal);
    setWindowTitle(tr("Qelto Agent - End User License Agreement"));
    setStyleSheet(QeltoWidgets::StyleSheet());
    stack->addWidget(m_page);
    stack->setCurrentWidget(m_page);
    stack->setProperty("name", QStringLiteral("WelcomeBackgroundWhite"));
    buttons->setProperty("name", QStringLiteral("WelcomeBackgroundDarkGray"));
    resize(604, 332);
    setFixedWidth(604);
    setMaximumHeight(qMax(sizeHint().height(), 332));

    if (m_readOnly) {
        m_exitButton->hide();
        m_nextButton->hide();
        connect(m_page, &EULADialog::escPressed, this, &QDialog::accept);
        return;
    }
    m_nextButton->setEnabled(false);
    m_nextButton->setProperty("type", QStringLiteral("primary_btn"));
    m_nextButton->setText(tr("Launch"));
    m_nextButton->setAccessibleName(tr("Launch"));
    connect(m_nextButton, &QPushButton::clicked, this, &EULAWindow::launch);
    connect(m_page, &EULADialog::enterPressed, this, &EULAWindow::launch);
    connect(m_exitButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_page, &EULADialog::exitClicked, this, &QDialog::reject);
}

EULAWindow* EULAWindow::openViewer(const QString& path, QWidget* parent)
{
    try {
        auto* window = new EULAWindow(path, true, parent);
        window->show();
        return window;
    } catch (const weq_error& error) {
        WEQ_TRACE().SetLevel(3) << "The licence agreement cannot be shown: " << error.what();
        auto* box = new CCustomErrorMessageBox(1, parent);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setText(tr(error.what()));
        box->setModal(false);
        box->show();
        return nullptr;
    }
}

void EULAWindow::enableNextButton(bool on)
{
    m_nextButton->setEnabled(on);
}

void EULAWindow::accept_()
{
    WEQConfigurationModule::SetEulaAccepted();
    accept();
}

void EULAWindow::launch()
{
    if (m_nextButton->isEnabled() && !m_readOnly)
        accept_();
}

void EULAWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        QDialog::keyPressEvent(event);
        return;
    }
    if (m_exitButton->hasFocus() || m_readOnly)
        reject();
    else if (m_nextButton->isEnabled())
        accept_();
}
