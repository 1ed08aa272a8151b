#include "agent/ui/callviews/CallPanelForm.h"

#include "agent/widgets/CallControlBox.h"
#include "agent/widgets/ConferenceParticipantsButton.h"
#include "agent/widgets/CustomComboBox.h"
#include "agent/widgets/CustomEditableComboBox.h"
#include "agent/widgets/CustomFrame.h"
#include "agent/widgets/DTMFInputBox.h"
#include "agent/widgets/DynamicControlBox.h"
#include "agent/widgets/FocusButtons.h"

#include <QAction>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString PanelText(const char* text)
{
    return QCoreApplication::translate("CallPanel", text);
}

struct ButtonRow {
    CToolButtonFocus* CallPanelForm::*member;
    const char* objectName;
    const char* styleName; // empty: set by the pending face
    bool secondary;
    const char* toolTip;
    const char* accessibleName;
};

const ButtonRow kCallPanelButtons[] = {
    {&CallPanelForm::m_pBtnCallInit, "m_pBtnCallInit", "Accept", false, "Initiate Call", "Initiate Call"},
    {&CallPanelForm::m_pBtnSOInit, "m_pBtnSOInit", "ServiceObserving", true, "Initiate Service Observing",
     "Initiate Service Observing"},
    {&CallPanelForm::m_pBtnCallAccept, "m_pBtnCallAccept", "Accept", false, "Accept Call", "Answer call"},
    {&CallPanelForm::m_pBtnCallJoin, "m_pBtnCallJoin", "Accept", false, "Join Call", "Join Call"},
    {&CallPanelForm::m_pBtnCallTransfer, "m_pBtnCallTransfer", "Transfer", true, "Initiate Transfer",
     "Initiate Transfer"},
    {&CallPanelForm::m_pBtnCallConference, "m_pBtnCallConference", "Conference", true, "Initiate Conference",
     "Initiate Conference"},
    {&CallPanelForm::m_pBtnCompleteTransfer, "m_pBtnCompleteTransfer", "TransferComplete", true, "Complete Transfer",
     "Complete Transfer"},
    {&CallPanelForm::m_pBtnEnableDTMF, "m_pBtnEnableDTMF", "DTMF", true, "Enable DTMF input", "Enable DTMF input"},
    {&CallPanelForm::m_pBtnCompleteConf, "m_pBtnCompleteConf", "ConferenceComplete", true, "Complete Conference",
     "Complete Conference"},
    {&CallPanelForm::m_pBtnCallHold, "m_pBtnCallHold", "Hold", true, "Hold", "Hold call"},
    {&CallPanelForm::m_pBtnCallRetrieve, "m_pBtnCallRetrieve", "Resume", true, "Unhold", "Unhold Call"},
    {&CallPanelForm::m_pBtnCallReject, "m_pBtnCallReject", "Drop", false, "Drop Call", "Drop Call"},
    {&CallPanelForm::m_pBtnSODrop, "m_pBtnSODrop", "Drop", false, "Drop Service Observing",
     "Drop Service Observing"},
    {&CallPanelForm::m_pBtnCompletePendingOperation, "m_pBtnCompletePendingOperation", "", true, "", ""},
    {&CallPanelForm::m_pBtnCancelPendingOperation, "m_pBtnCancelPendingOperation", "", true, "", ""},
};

QLabel* TitleLabel(QWidget* parent, const char* objectName, const char* styleName)
{
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setProperty("name", styleName);
    return label;
}

QHBoxLayout* Row(QVBoxLayout* column, const char* objectName, QWidget* box)
{
    auto* row = new QHBoxLayout();
    row->setObjectName(objectName);
    row->addWidget(box);
    column->addLayout(row);
    return row;
}

QAction* PanelAction(QObject* panel, const char* objectName, const char* text)
{
    auto* action = new QAction(PanelText(text), panel);
    action->setObjectName(objectName);
    return action;
}

} // namespace

void CallPanelForm::setupUi(CCustomFrame* panel)
{
    if (panel->objectName().isEmpty())
        panel->setObjectName("CallPanel");
    panel->resize(676, 329);
    panel->setFocusPolicy(Qt::ClickFocus);
    panel->setLineWidth(0);

    verticalLayout = new QVBoxLayout(panel);
    verticalLayout->setObjectName("verticalLayout");
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    // 1. The title: line, status icon and text, timer.
    m_pTitle = new CCustomFrame(panel);
    m_pTitle->setObjectName("m_pTitle");
    m_pTitle->setProperty("name", "Title");
    m_pTitle->setMaximumHeight(18);
    m_pTitle->setFrameShape(QFrame::NoFrame);
    horizontalLayout_3 = new QHBoxLayout(m_pTitle);
    horizontalLayout_3->setObjectName("horizontalLayout_3");
    horizontalLayout_3->setContentsMargins(6, 0, 6, 0);
    m_pLineIDLabel = TitleLabel(m_pTitle, "m_pLineIDLabel", "LineIDLabel");
    m_pLineIDLabel->setText(PanelText("LineId"));
    horizontalLayout_3->addWidget(m_pLineIDLabel);
    horizontalLayout_3->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pCallStatusIconLabel = TitleLabel(m_pTitle, "m_pCallStatusIconLabel", "IconLabel");
    horizontalLayout_3->addWidget(m_pCallStatusIconLabel);
    m_pCallStatusLabel = TitleLabel(m_pTitle, "m_pCallStatusLabel", "StatusLabel");
    m_pCallStatusLabel->setText(PanelText("Ringing"));
    m_pCallStatusLabel->setAccessibleName(PanelText("Call State"));
    horizontalLayout_3->addWidget(m_pCallStatusLabel);
    horizontalLayout_3->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pTimerLabel = TitleLabel(m_pTitle, "m_pTimerLabel", "TimerLabel");
    m_pTimerLabel->setText("00:00");
    m_pTimerLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pTimerLabel->setFixedHeight(16);
    m_pTimerLabel->setAccessibleName(PanelText("Call Timer"));
    horizontalLayout_3->addWidget(m_pTimerLabel);
    verticalLayout->addWidget(m_pTitle);

    // 2. The call type icon and the caller information.
    horizontalLayout_7 = new QHBoxLayout();
    horizontalLayout_7->setObjectName("horizontalLayout_7");
    horizontalLayout_7->setSpacing(0);
    horizontalLayout_7->setContentsMargins(6, -1, 6, 0);
    horizontalLayout_7->addItem(new QSpacerItem(6, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_pCallTypeIcon = new QLabel(panel);
    m_pCallTypeIcon->setObjectName("m_pCallTypeIcon");
    m_pCallTypeIcon->setMaximumSize(21, 21);
    m_pCallTypeIcon->setAlignment(Qt::AlignCenter);
    horizontalLayout_7->addWidget(m_pCallTypeIcon);
    horizontalLayout_7->addItem(new QSpacerItem(12, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    midLayout = new QVBoxLayout();
    midLayout->setObjectName("midLayout");
    midLayout->setSpacing(0);
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName("horizontalLayout");
    horizontalLayout->setSpacing(0);
    m_pPresenceIcon = new QLabel(panel);
    m_pPresenceIcon->setObjectName("m_pPresenceIcon");
    m_pPresenceIcon->setMaximumSize(13, 13);
    horizontalLayout->addWidget(m_pPresenceIcon);
    m_pCallInfoDisplay = new QLabel(panel);
    m_pCallInfoDisplay->setObjectName("m_pCallInfoDisplay");
    m_pCallInfoDisplay->setTextFormat(Qt::RichText);
    m_pCallInfoDisplay->setFocusPolicy(Qt::StrongFocus);
    m_pCallInfoDisplay->setProperty("name", "CallInfoDisplay");
    m_pCallInfoDisplay->setAccessibleName(PanelText("Call Info Display"));
    // The designed text whose sample values the caller-info display fills.
    m_pCallInfoDisplay->setText(
        "<html><head/><body>"
        "<p><span style=\" font-size:12px; font-weight:600; color:#333333;\">additional info</span></p>"
        "<p><span style=\" font-size:12px; color:#333333;\">+1-555-013-7700</span></p>"
        "<p><span style=\" font-size:12px; color:#333333;\">John Doe</span></p>"
        "</body></html>");
    horizontalLayout->addWidget(m_pCallInfoDisplay);
    m_pInfoSpacer = new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout->addItem(m_pInfoSpacer);
    midLayout->addLayout(horizontalLayout);
    horizontalLayout_6 = new QHBoxLayout();
    horizontalLayout_6->setObjectName("horizontalLayout_6");
    horizontalLayout_6->setSpacing(0);
    m_pConferenceParticipantsBtn = new CConferenceParticipantsButton(panel);
    m_pConferenceParticipantsBtn->setObjectName("m_pConferenceParticipantsBtn");
    m_pConferenceParticipantsBtn->setText(PanelText("Participants"));
    m_pConferenceParticipantsBtn->setAccessibleName(PanelText("Conference Participant List"));
    horizontalLayout_6->addWidget(m_pConferenceParticipantsBtn);
    m_pParticipantsSpacer = new QSpacerItem(42, 20, QSizePolicy::Fixed, QSizePolicy::Minimum);
    horizontalLayout_6->addItem(m_pParticipantsSpacer);
    midLayout->addLayout(horizontalLayout_6);
    horizontalLayout_7->addLayout(midLayout);
    verticalLayout->addLayout(horizontalLayout_7);

    // 3. The entry boxes, one row each.
    verticalLayout_2 = new QVBoxLayout();
    verticalLayout_2->setObjectName("verticalLayout_2");
    verticalLayout_2->setSpacing(4);
    verticalLayout_2->setContentsMargins(6, -1, 6, 0);
    m_pInputNumberBox = new CCustomEditableComboBox(panel);
    m_pInputNumberBox->setObjectName("m_pInputNumberBox");
    m_pInputNumberBox->setMinimumSize(160, 24);
    m_pInputNumberBox->setAccessibleName(PanelText("Input Number Box"));
    Row(verticalLayout_2, "horizontalLayout_2", m_pInputNumberBox);
    m_pServiceObservingComboBox = new CCustomComboBox(panel);
    m_pServiceObservingComboBox->setObjectName("m_pServiceObservingComboBox");
    m_pServiceObservingComboBox->setMinimumHeight(24);
    Row(verticalLayout_2, "horizontalLayout_4", m_pServiceObservingComboBox);
    m_pDTMFInputBox = new CDTMFInputBox(panel);
    m_pDTMFInputBox->setObjectName("m_pDTMFInputBox");
    m_pDTMFInputBox->setMinimumHeight(24);
    Row(verticalLayout_2, "horizontalLayout_5", m_pDTMFInputBox);
    m_pWorkCodeInputBox = new CCallControlBox(panel);
    m_pWorkCodeInputBox->setObjectName("m_pWorkCodeInputBox");
    m_pWorkCodeInputBox->setMinimumHeight(24);
    Row(verticalLayout_2, "horizontalLayout_8", m_pWorkCodeInputBox);
    m_pConferenceControlBox = new CDynamicControlBox(panel);
    m_pConferenceControlBox->setObjectName("m_pConferenceControlBox");
    m_pConferenceControlBox->setMinimumHeight(24);
    Row(verticalLayout_2, "horizontalLayout_9", m_pConferenceControlBox);
    m_pTransferControlBox = new CDynamicControlBox(panel);
    m_pTransferControlBox->setObjectName("m_pTransferControlBox");
    m_pTransferControlBox->setMinimumHeight(24);
    Row(verticalLayout_2, "horizontalLayout_10", m_pTransferControlBox);
    verticalLayout->addLayout(verticalLayout_2);

    // 4. The call menu and the buttons.
    btnLayout = new QHBoxLayout();
    btnLayout->setObjectName("btnLayout");
    btnLayout->setSpacing(0);
    btnLayout->setContentsMargins(2, -1, 2, 2);
    m_pCallMenu = new QToolButton(panel);
    m_pCallMenu->setObjectName("m_pCallMenu");
    m_pCallMenu->setPopupMode(QToolButton::InstantPopup);
    m_pCallMenuMenu = new QMenu(m_pCallMenu);
    m_pCallMenu->setMenu(m_pCallMenuMenu);
    btnLayout->addWidget(m_pCallMenu);
    btnLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    for (const ButtonRow& row : kCallPanelButtons) {
        auto* button = new CToolButtonFocus(panel);
        button->setObjectName(row.objectName);
        if (*row.styleName != '\0') {
            button->setProperty("name", row.styleName);
            button->setToolTip(PanelText(row.toolTip));
            button->setAccessibleName(PanelText(row.accessibleName));
        }
        if (row.secondary)
            button->setProperty("type", "secondary_btn");
        this->*row.member = button;
        btnLayout->addWidget(button);
    }
    btnLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout->addLayout(btnLayout);

    // The actions and the call menu.
    m_pActTransfer = PanelAction(panel, "m_pActTransfer", "Transfer to value...");
    m_pActTransfer->setToolTip(PanelText("Transfer to value"));
    m_pActConference = PanelAction(panel, "m_pActConference", "Conference with value...");
    m_pActConference->setToolTip(PanelText("Conference with value"));
    m_pActCallAccept = PanelAction(panel, "m_pActCallAccept", "Accept Call");
    m_pActCallReject = PanelAction(panel, "m_pActCallReject", "Drop Call");
    m_pActCallHold = PanelAction(panel, "m_pActCallHold", "Hold");
    m_pActCallRetrieve = PanelAction(panel, "m_pActCallRetrieve", "Unhold");
    m_pActCompleteTransfer = PanelAction(panel, "m_pActCompleteTransfer", "Complete Transfer");
    m_pActCompleteConf = PanelAction(panel, "m_pActCompleteConf", "Complete Conference");
    m_pActServiceObservingDrop = PanelAction(panel, "m_pActServiceObservingDrop", "Drop Service Observing");
    m_pActEnableDTMF = PanelAction(panel, "m_pActEnableDTMF", "DTMF Tones");
    m_pActEnableCWC = PanelAction(panel, "m_pActEnableCWC", "Work code");
    m_pCallMenuMenu->addAction(m_pActTransfer);
    m_pCallMenuMenu->addAction(m_pActConference);
    m_pAddCallWorkCodeMenu = m_pCallMenuMenu->addMenu(PanelText("Add call work code"));
    m_pAddCallWorkCodeMenu->setObjectName("m_pAddCallWorkCodeMenu");
    m_pCallMenuMenu->addSeparator();
    for (QAction* action : {m_pActCallAccept, m_pActCallReject, m_pActCallHold, m_pActCallRetrieve,
                            m_pActCompleteTransfer, m_pActCompleteConf, m_pActServiceObservingDrop})
        m_pCallMenuMenu->addAction(action);
    m_pCallMenuMenu->addSeparator();
}

QList<QToolButton*> CallPanelForm::buttons() const
{
    QList<QToolButton*> all;
    for (const ButtonRow& row : kCallPanelButtons)
        all.append(this->*row.member);
    return all;
}

QList<QWidget*> CallPanelForm::callButtons() const
{
    QList<QWidget*> calls;
    for (QToolButton* button : buttons())
        if (button != m_pBtnCompletePendingOperation && button != m_pBtnCancelPendingOperation)
            calls.append(button);
    return calls;
}
