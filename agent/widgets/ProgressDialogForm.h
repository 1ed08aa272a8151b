// The parts of the "please wait" dialog: a title bar with caption and close
// button, a spinner, a caption and a Cancel button.
#pragma once

class CAnimatedSpinner;
class CTitleBar;
class CToolButtonFocus;
class QDialog;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

struct ProgressDialogForm {
    void setupUi(QDialog* dialog);
    void retranslateUi(QDialog* dialog);

    QVBoxLayout* verticalLayout = nullptr;
    CTitleBar* m_pTitleBar = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QLabel* m_pCaption = nullptr;
    CToolButtonFocus* m_pBtnClose = nullptr;
    CAnimatedSpinner* m_lblSpinner = nullptr;
    QLabel* m_lblCaption = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    CToolButtonFocus* m_btnCancel = nullptr;
};
