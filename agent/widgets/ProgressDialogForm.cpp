#include "ProgressDialogForm.h"

#include "AnimatedLabel.h"
#include "FocusButtons.h"
#include "TitleBar.h"

#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QSpacerItem* VerticalGap()
{
    return new QSpacerItem(10, 10, QSizePolicy::Minimum, QSizePolicy::Expanding);
}

} // namespace

void ProgressDialogForm::setupUi(QDialog* dialog)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName("ProgressDialog");
    dialog->resize(320, 280);
    verticalLayout = new QVBoxLayout(dialog);
    verticalLayout->setObjectName("verticalLayout");
    verticalLayout->setSpacing(20);
    verticalLayout->setContentsMargins(1, 1, 1, 1);

    m_pTitleBar = new CTitleBar(dialog);
    m_pTitleBar->setObjectName("m_pTitleBar");
    horizontalLayout_2 = new QHBoxLayout(m_pTitleBar);
    horizontalLayout_2->setObjectName("horizontalLayout_2");
    horizontalLayout_2->setSpacing(0);
    horizontalLayout_2->setContentsMargins(10, 0, 0, 0);
    m_pCaption = new QLabel(m_pTitleBar);
    m_pCaption->setObjectName("m_pCaption");
    horizontalLayout_2->addWidget(m_pCaption);
    horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pBtnClose = new CToolButtonFocus(m_pTitleBar);
    m_pBtnClose->setObjectName("m_pBtnClose");
    m_pBtnClose->setProperty("name", "Close-White");
    horizontalLayout_2->addWidget(m_pBtnClose);
    verticalLayout->addWidget(m_pTitleBar);

    verticalLayout->addItem(VerticalGap());
    m_lblSpinner = new CAnimatedSpinner(dialog);
    m_lblSpinner->setObjectName("m_lblSpinner");
    m_lblSpinner->setEnabled(false);
    QSizePolicy spinnerPolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    spinnerPolicy.setHorizontalStretch(0);
    spinnerPolicy.setVerticalStretch(0);
    m_lblSpinner->setSizePolicy(spinnerPolicy);
    m_lblSpinner->setMinimumSize(40, 40);
    m_lblSpinner->setAlignment(Qt::AlignCenter);
    verticalLayout->addWidget(m_lblSpinner);

    verticalLayout->addItem(VerticalGap());
    m_lblCaption = new QLabel(dialog);
    m_lblCaption->setObjectName("m_lblCaption");
    m_lblCaption->setAlignment(Qt::AlignCenter);
    m_lblCaption->setWordWrap(true);
    verticalLayout->addWidget(m_lblCaption);

    verticalLayout->addItem(VerticalGap());
    horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName("horizontalLayout");
    horizontalLayout->setSpacing(0);
    int left = 0, top = 0, right = 0, bottom = 0;
    horizontalLayout->getContentsMargins(&left, &top, &right, &bottom);
    horizontalLayout->setContentsMargins(left, top, right, 15);
    m_btnCancel = new CToolButtonFocus(dialog);
    m_btnCancel->setObjectName("m_btnCancel");
    m_btnCancel->setMinimumSize(80, 25);
    m_btnCancel->setMaximumSize(80, 25);
    horizontalLayout->addWidget(m_btnCancel);
    verticalLayout->addLayout(horizontalLayout);

    retranslateUi(dialog);
    QMetaObject::connectSlotsByName(dialog);
}

void ProgressDialogForm::retranslateUi(QDialog* dialog)
{
    dialog->setWindowTitle(QCoreApplication::translate("ProgressDialog", "Qelto Agent"));
    m_pCaption->setText(QCoreApplication::translate("ProgressDialog", "Qelto Agent"));
    m_pBtnClose->setText(QString());
    m_lblSpinner->setText(QString());
    m_lblCaption->setText(QCoreApplication::translate("ProgressDialog", "Agent sign in is in progress"));
    m_btnCancel->setText(QCoreApplication::translate("ProgressDialog", "Cancel"));
}
