#include "agent/ui/callviews/CallNotification.h"

#include "agent/ui/base/UiRecords.h"
#include "agent/widgets/CallInfoDisplayController.h"
#include "agent/widgets/FocusButtons.h"

#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVariant>

namespace {

// The designed caller details whose sample values the display fills.
const char kCallerTemplate[] =
    "<html><head/><body>"
    "<p align=\"center\"><span style=\" font-size:13px; font-weight:600; color:#333333;\">additional info</span></p>"
    "<p align=\"center\"><span style=\" font-size:17px; color:#333333;\">+1-555-013-7700</span></p>"
    "<p align=\"center\"><span style=\" font-size:13px; color:#333333;\">John Doe</span></p>"
    "</body></html>";

} // namespace

CallNotification::CallNotification(const SessionDetails& session, QWidget* parent)
    : QDialog(parent), m_sessionId(session.callId)
{
    setupUi();
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowStaysOnTopHint);
    QFile style(QStringLiteral(":/Icons/Resources/skins/default/style.css"));
    if (style.open(QIODevice::ReadOnly | QIODevice::Text))
        setStyleSheet(QString::fromUtf8(style.readAll()));
    setProperty("name", "White");
    m_btnClose->setProperty("name", "CloseWindow");
    m_callPanelState->setText(tr("Incoming Call"));
    setAttribute(Qt::WA_Hover);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(tr("Incoming Call"));

    m_callInfoDisplayController = std::make_unique<CCallInfoDisplayController>(m_callInfoDisplay);
    m_callInfoDisplayController->showAll(!session.kxzName.isEmpty());
    m_callInfoDisplayController->update(session, kCallStateRinging);
}

CallNotification::~CallNotification() = default;

void CallNotification::setupUi()
{
    if (objectName().isEmpty())
        setObjectName("CallNotification");
    resize(kWidth, kHeight);
    auto* grid = new QGridLayout(this);
    grid->setObjectName("gridLayout");
    grid->setSpacing(0);
    grid->setContentsMargins(7, 11, 7, 11);
    grid->addItem(new QSpacerItem(30, 20, QSizePolicy::Minimum, QSizePolicy::Minimum), 0, 0);

    m_callPanelState = new QLabel(this);
    m_callPanelState->setObjectName("m_callPanelState");
    m_callPanelState->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_callPanelState->setAlignment(Qt::AlignCenter);
    grid->addWidget(m_callPanelState, 0, 1);

    m_btnClose = new CToolButtonFocus(this);
    m_btnClose->setObjectName("m_btnClose");
    m_btnClose->setProperty("type", "tertiary_btn");
    grid->addWidget(m_btnClose, 0, 2);

    m_callInfoDisplay = new QLabel(this);
    m_callInfoDisplay->setObjectName("m_callInfoDisplay");
    m_callInfoDisplay->setFocusPolicy(Qt::TabFocus);
    m_callInfoDisplay->setTextFormat(Qt::RichText);
    m_callInfoDisplay->setText(kCallerTemplate);
    grid->addWidget(m_callInfoDisplay, 4, 0, 1, 3);

    auto* buttons = new QHBoxLayout;
    buttons->setObjectName("horizontalLayout");
    m_btnCallAccept = new CToolButtonFocus(this);
    m_btnCallAccept->setObjectName("m_btnCallAccept");
    m_btnCallAccept->setProperty("name", "Accept");
    m_btnCallAccept->setProperty("type", "AcceptRingingCall_btn");
    m_btnCallAccept->setToolTip(tr("Accept Call"));
    m_btnCallAccept->setAccessibleName(tr("Answer call"));
    buttons->addWidget(m_btnCallAccept);
    grid->addLayout(buttons, 5, 0, 1, 3);

    setTabOrder(m_callInfoDisplay, m_btnCallAccept);
    setTabOrder(m_btnCallAccept, m_btnClose);
    connect(m_btnClose, &QToolButton::clicked, this, &CallNotification::onCloseNotificationClicked);
    connect(m_btnCallAccept, &QToolButton::clicked, this, &CallNotification::onAcceptCallClicked);
}

void CallNotification::disableAcceptButton()
{
    m_btnCallAccept->setEnabled(false);
}

void CallNotification::onCloseNotificationClicked()
{
    emit closeButtonClicked(m_sessionId);
}

void CallNotification::onAcceptCallClicked()
{
    emit acceptButtonClicked(m_sessionId);
}

void CallNotification::mouseOver(QEvent*)
{
    m_isMouseOver = true;
}

void CallNotification::mouseLeft(QEvent*)
{
    m_isMouseOver = false;
    emit canBeClosed(m_sessionId);
}

bool CallNotification::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Close:
        // The owner hides or removes the pop-up; the close itself does not.
        event->ignore();
        emit closeButtonClicked(m_sessionId);
        return true;
    case QEvent::HoverEnter:
        mouseOver(event);
        return true;
    case QEvent::HoverLeave:
        mouseLeft(event);
        return true;
    default:
        return QDialog::event(event);
    }
}
