#include "SAMLLoginDialog.h"

#include "agent/ui/base/LockManager.h"
#include "agent/ui/dialogs/web/WebEngineParts.h"
#include "agent/widgets/FocusButtons.h"
#include "agent/widgets/WidgetResources.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

SAMLLoginDialog::SAMLLoginDialog(CLockManager* lockManager, QWidget* parent)
    : QWidget(parent), m_lockManager(lockManager)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("SAMLLoginDialog"));
    resize(495, 383);
    setMinimumSize(428, 327);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);

    auto* basic = new QVBoxLayout(this);
    basic->setObjectName(QStringLiteral("m_pBasicLayout"));
    basic->setSpacing(0);
    basic->setContentsMargins(0, 0, 0, 0);

    auto* loginFrame = new QFrame(this);
    loginFrame->setObjectName(QStringLiteral("m_pKORPSAMLLoginFrame"));
    loginFrame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* frameLayout = new QVBoxLayout(loginFrame);
    frameLayout->setObjectName(QStringLiteral("m_pBasicKORPLayout"));
    frameLayout->setSpacing(0);
    frameLayout->setContentsMargins(0, 0, 0, 0);

    auto* controlFrame = new QFrame(loginFrame);
    controlFrame->setObjectName(QStringLiteral("m_pKORPSAMLLoginControlFrame"));
    controlFrame->setFrameShape(QFrame::NoFrame);
    controlFrame->setMinimumSize(410, 60);
    m_viewGrid = new QGridLayout(controlFrame);
    m_viewGrid->setObjectName(QStringLiteral("gridLayout_KORPSAML"));
    m_viewGrid->setSizeConstraint(QLayout::SetMinAndMaxSize);
    m_viewGrid->setHorizontalSpacing(0);
    m_viewGrid->setVerticalSpacing(2);
    m_viewGrid->setContentsMargins(0, 1, 0, 3);
    m_viewGrid->setRowStretch(0, 10);
    frameLayout->addWidget(controlFrame);
    basic->addWidget(loginFrame);

    auto* buttonFrame = new QFrame(this);
    buttonFrame->setObjectName(QStringLiteral("m_pSAMLButtonFrame"));
    auto* buttons = new QHBoxLayout(buttonFrame);
    buttons->setObjectName(QStringLiteral("m_pBasicBtnsLayout"));
    buttons->setSpacing(10);
    auto* cancel = new CPushButtonFocus(buttonFrame);
    cancel->setObjectName(QStringLiteral("m_pBtnCancel"));
    cancel->setAutoDefault(true);
    cancel->setText(tr("Cancel"));
    buttons->addWidget(cancel);
    basic->addWidget(buttonFrame);

    setWindowTitle(tr("OAuth/SAML Authorization"));
    setStyleSheet(QeltoWidgets::StyleSheet());
    connect(cancel, &QPushButton::clicked, this, &SAMLLoginDialog::doKORPPreviosButton);
    cancel->setProperty("type", QStringLiteral("primary_btn"));
    buttons->setAlignment(Qt::AlignRight);
    if (m_lockManager)
        m_lockManager->applyToWidgetTree(this);
}

SingleSignOnView* SAMLLoginDialog::view()
{
    if (m_view)
        return m_view;
    IWebEngineParts* engine = WebEngine::Parts();
    if (!engine)
        return nullptr;
    QWidget* controlFrame = m_viewGrid->parentWidget();
    m_view = engine->newSingleSignOnView(controlFrame);
    QWidget* widget = m_view->widget();
    widget->setObjectName(QStringLiteral("m_pKORPSAMLLoginWebView"));
    QSizePolicy viewPolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    viewPolicy.setHorizontalStretch(2);
    widget->setSizePolicy(viewPolicy);
    m_viewGrid->addWidget(widget, 0, 0, 2, 2);
    widget->setFocus();
    if (m_lockManager)
        m_lockManager->applyToWidgetTree(widget);
    return m_view;
}

void SAMLLoginDialog::setVisible(bool visible)
{
    if (visible)
        view();
    QWidget::setVisible(visible);
}

void SAMLLoginDialog::doKORPPreviosButton()
{
    emit goToKORPStepOne();
}

void SAMLLoginDialog::closeEvent(QCloseEvent* event)
{
    emit goToKORPStepOne();
    event->accept();
}
