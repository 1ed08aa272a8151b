#pragma once
// The call panel's widget tree: built once by the panel's constructor and
// owned by the panel. The style sheet and the lock manager find the widgets
// by their object names and "name" properties.
#include <QList>

class CCallControlBox;
class CConferenceParticipantsButton;
class CCustomComboBox;
class CCustomEditableComboBox;
class CCustomFrame;
class CDTMFInputBox;
class CDynamicControlBox;
class CToolButtonFocus;
class QAction;
class QHBoxLayout;
class QLabel;
class QMenu;
class QSpacerItem;
class QToolButton;
class QVBoxLayout;
class QWidget;

struct CallPanelForm {
    // Builds the tree into the panel.
    void setupUi(CCustomFrame* panel);

    QVBoxLayout* verticalLayout = nullptr;
    CCustomFrame* m_pTitle = nullptr;
    QHBoxLayout* horizontalLayout_3 = nullptr;
    QLabel* m_pLineIDLabel = nullptr;
    QLabel* m_pCallStatusIconLabel = nullptr;
    QLabel* m_pCallStatusLabel = nullptr;
    QLabel* m_pTimerLabel = nullptr;
    QHBoxLayout* horizontalLayout_7 = nullptr;
    QLabel* m_pCallTypeIcon = nullptr;
    QVBoxLayout* midLayout = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QLabel* m_pPresenceIcon = nullptr;
    QLabel* m_pCallInfoDisplay = nullptr;
    QSpacerItem* m_pInfoSpacer = nullptr; // after the caller information
    QHBoxLayout* horizontalLayout_6 = nullptr;
    CConferenceParticipantsButton* m_pConferenceParticipantsBtn = nullptr;
    QSpacerItem* m_pParticipantsSpacer = nullptr; // after the participants button
    QVBoxLayout* verticalLayout_2 = nullptr;
    CCustomEditableComboBox* m_pInputNumberBox = nullptr;
    CCustomComboBox* m_pServiceObservingComboBox = nullptr;
    CDTMFInputBox* m_pDTMFInputBox = nullptr;
    CCallControlBox* m_pWorkCodeInputBox = nullptr;
    CDynamicControlBox* m_pConferenceControlBox = nullptr;
    CDynamicControlBox* m_pTransferControlBox = nullptr;
    QHBoxLayout* btnLayout = nullptr;
    QToolButton* m_pCallMenu = nullptr;
    CToolButtonFocus* m_pBtnCallInit = nullptr;
    CToolButtonFocus* m_pBtnSOInit = nullptr;
    CToolButtonFocus* m_pBtnCallAccept = nullptr;
    CToolButtonFocus* m_pBtnCallJoin = nullptr;
    CToolButtonFocus* m_pBtnCallTransfer = nullptr;
    CToolButtonFocus* m_pBtnCallConference = nullptr;
    CToolButtonFocus* m_pBtnCompleteTransfer = nullptr;
    CToolButtonFocus* m_pBtnEnableDTMF = nullptr;
    CToolButtonFocus* m_pBtnCompleteConf = nullptr;
    CToolButtonFocus* m_pBtnCallHold = nullptr;
    CToolButtonFocus* m_pBtnCallRetrieve = nullptr;
    CToolButtonFocus* m_pBtnCallReject = nullptr;
    CToolButtonFocus* m_pBtnSODrop = nullptr;
    CToolButtonFocus* m_pBtnCompletePendingOperation = nullptr;
    CToolButtonFocus* m_pBtnCancelPendingOperation = nullptr;
    QMenu* m_pCallMenuMenu = nullptr;
    QMenu* m_pAddCallWorkCodeMenu = nullptr;
    QAction* m_pActTransfer = nullptr;
    QAction* m_pActConference = nullptr;
    QAction* m_pActCallAccept = nullptr;
    QAction* m_pActCallReject = nullptr;
    QAction* m_pActCallHold = nullptr;
    QAction* m_pActCallRetrieve = nullptr;
    QAction* m_pActCompleteTransfer = nullptr;
    QAction* m_pActCompleteConf = nullptr;
    QAction* m_pActServiceObservingDrop = nullptr;
    QAction* m_pActEnableDTMF = nullptr;
    QAction* m_pActEnableCWC = nullptr;

    // The thirteen buttons other than the two pending-operation ones.
    QList<QWidget*> callButtons() const;
    // All fifteen, in layout order.
    QList<QToolButton*> buttons() const;
};
