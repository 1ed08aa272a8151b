#include "ProgressBar.h"

#include "FocusButtons.h"
#include "ProgressDialogForm.h"

#include "agent/main/logger/WEQLogger.h"

#include <QLabel>

CProgressBar::CProgressBar(QWidget* parent) : QDialog(parent), ui(std::make_unique<ProgressDialogForm>())
{
    ui->setupUi(this);
    setObjectName("ProgressDialog");
    setWindowTitle(tr("Qelto Agent"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::CustomizeWindowHint);
    ui->m_pCaption->setProperty("name", "CustomHint");
    ui->m_pBtnClose->setProperty("name", "CloseWindow");
    ui->m_pBtnClose->setProperty("type", "tertiary_btn");
    ui->m_pBtnClose->setToolTip(tr("Close"));
    ui->m_btnCancel->setProperty("name", "PushButtonBlue");
    ui->m_lblCaption->setProperty("name", "ProgressCaption");
    connect(ui->m_btnCancel, &QToolButton::clicked, this, &CProgressBar::onCancelButtonClicked);
}

CProgressBar::~CProgressBar() = default;

void CProgressBar::showProgress(const QString& caption, bool cancellable)
{
    ui->m_lblCaption->setText(caption);
    ui->m_btnCancel->setVisible(cancellable);
}

void CProgressBar::cancelProgressBar()
{
    ui->m_btnCancel->setEnabled(true);
    QDialog::reject();
}

void CProgressBar::onCancelButtonClicked()
{
    emit cancelButtonClicked();
}

void CProgressBar::done(int r)
{
    trc::CWEQLogger::Instance()->Log(__func__, 7, ("The progress dialog is done: " + std::to_string(r)).c_str());
    disconnect(this, &CProgressBar::cancelButtonClicked, nullptr, nullptr);
    QDialog::done(r);
}

void CProgressBar::reject() {}
