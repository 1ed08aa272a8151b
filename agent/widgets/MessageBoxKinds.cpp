#include "MessageBoxKinds.h"

#include "FocusButtons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kCountdownTickMs = 1000;

} // namespace

CCustomErrorMessageBox::CCustomErrorMessageBox(int titleKind, QWidget* parent) : CCustomMessageBox(titleKind, parent)
{
    setObjectName("ErrorMessageBox");
    setAccessibleDescription(tr("Click OK to continue"));
    messageLabel->setText(tr("Error Occurred."));
    messageLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    contentLayout->addWidget(makeIcon(), 0, Qt::AlignLeft | Qt::AlignVCenter);
    contentLayout->addWidget(messageLabel, 1, Qt::AlignLeft | Qt::AlignVCenter);
    connect(addButton(tr("OK"), "OkButton", true), &QPushButton::clicked, this, &QDialog::reject);
}

CCustomNetworkMessageBox::CCustomNetworkMessageBox(int titleKind, QWidget* parent)
    : CCustomMessageBox(titleKind, parent), headingLabel(new QLabel(tr("Qelto Agent Error"), this))
{
    setObjectName("ErrorMessageBox");
    messageLabel->setText(tr("Error Occurred."));
    headingLabel->setWordWrap(true);
    contentLayout->addWidget(makeIcon(), 0);
    contentLayout->addWidget(headingLabel, 1, Qt::AlignLeft | Qt::AlignVCenter);
    mainLayout->setStretch(0, 0);
    mainLayout->insertWidget(1, messageLabel, 1);
    connect(addButton(tr("OK"), "OkButton", true), &QPushButton::clicked, this, &QDialog::reject);
    connect(this, &QDialog::finished, this, &CCustomNetworkMessageBox::dialogFinished);
}

void CCustomNetworkMessageBox::setHeading(const QString& heading)
{
    headingLabel->setText(heading);
}

void CCustomNetworkMessageBox::dialogFinished(int)
{
    emit closeEvent();
}

CCustomQuestionMessageBox::CCustomQuestionMessageBox(int titleKind, QWidget* parent, int countdown)
    : CCustomMessageBox(titleKind, parent), yesButton(nullptr), countdown(countdown)
{
    setObjectName("QuestionMessageBox");
    setAccessibleDescription(tr("Click OK to continue, Cancel to exit"));
    messageLabel->setAlignment(Qt::AlignCenter);
    contentLayout->addWidget(messageLabel, 0, Qt::AlignCenter);
    connect(addButton(tr("No"), "CancelButton", false), &QPushButton::clicked, this, &QDialog::reject);
    yesButton = addButton(yesText(), "OkButton", true);
    connect(yesButton, &QPushButton::clicked, this, &CCustomQuestionMessageBox::accept);
    if (countdown >= 0) {
        yesTimer = new QTimer(this);
        connect(yesTimer, &QTimer::timeout, this, &CCustomQuestionMessageBox::onYesTimer);
        yesTimer->start(kCountdownTickMs);
    }
}

QString CCustomQuestionMessageBox::yesText() const
{
    QString text = tr("Yes");
    if (countdown >= 0)
        text += " (" + QString::number(countdown) + ")";
    return text;
}

void CCustomQuestionMessageBox::dropTimer()
{
    if (!yesTimer)
        return;
    yesTimer->stop();
    yesTimer->deleteLater();
    yesTimer = nullptr;
}

void CCustomQuestionMessageBox::onYesTimer()
{
    // The button shows the count of the previous tick.
    yesButton->setText(yesText());
    --countdown;
    if (countdown > 0)
        return;
    dropTimer();
    QDialog::accept();
}

void CCustomQuestionMessageBox::accept()
{
    dropTimer();
    QDialog::accept();
}

CCustomQuestionWithThreeAnswersMessageBox::CCustomQuestionWithThreeAnswersMessageBox(int titleKind, QWidget* parent)
    : CCustomMessageBox(titleKind, parent)
{
    setObjectName("QuestionMessageBox");
    setAccessibleDescription(tr("Click OK to continue, Cancel to exit"));
    messageLabel->setAlignment(Qt::AlignCenter);
    contentLayout->addWidget(messageLabel, 0, Qt::AlignCenter);
    connect(addButton(tr("No"), "CancelButton", false), &QPushButton::clicked, this,
            &CCustomQuestionWithThreeAnswersMessageBox::noClicked);
    connect(addButton(tr("Yes"), "YesButton", true), &QPushButton::clicked, this,
            &CCustomQuestionWithThreeAnswersMessageBox::yesClicked);
    connect(addButton(tr("Always"), "AlwaysYesButton", false), &QPushButton::clicked, this,
            &CCustomQuestionWithThreeAnswersMessageBox::alwaysClicked);
}

void CCustomQuestionWithThreeAnswersMessageBox::noClicked()
{
    emit userChoice(0);
    done(0);
}

void CCustomQuestionWithThreeAnswersMessageBox::yesClicked()
{
    emit userChoice(1);
    done(1);
}

void CCustomQuestionWithThreeAnswersMessageBox::alwaysClicked()
{
    emit userChoice(2);
    done(1);
}

CCustomEditMessageBox::CCustomEditMessageBox(int titleKind, QWidget* parent, const QString& initialText)
    : CCustomMessageBox(titleKind, parent), lineEdit(new QLineEdit(this))
{
    setObjectName("EditMessageBox");
    setAccessibleDescription(tr("Click OK to continue, Cancel to exit"));
    messageLabel->setAlignment(Qt::AlignCenter);
    contentLayout->addWidget(messageLabel, 0, Qt::AlignCenter);
    mainLayout->insertWidget(1, lineEdit, 0, Qt::AlignCenter);
    connect(addButton(tr("No"), "CancelButton", false), &QPushButton::clicked, this, &QDialog::reject);
    CPushButtonFocus* yes = addButton(tr("Yes"), "OkButton", true);
    buttonLayout->setAlignment(yes, Qt::AlignLeft);
    connect(yes, &QPushButton::clicked, this, &QDialog::accept);
    lineEdit->setText(initialText);
}

QString CCustomEditMessageBox::text() const
{
    return lineEdit ? lineEdit->text() : QString();
}
