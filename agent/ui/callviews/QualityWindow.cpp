/*
 * Shows quality reports and session details by writing them into the labels that QualityWindowForm
 * built. UpdateQuality and UpdateCallDetails each fill their own half and then refresh the
 * accessible name. That name and the clipboard text both come from shownText, which reads the
 * labels back, so they follow whatever is on screen. The form must be set up before any of these
 * methods runs.
 */
#include "agent/ui/callviews/QualityWindow.h"

#include "agent/main/keystrokes/KeyStrokes.h"
#include "agent/ui/callviews/QualityWindowForm.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QScrollArea>

namespace {

void SetTextColour(QLabel* label, const QColor& colour)
{
    QPalette palette(colour);
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    // The application's style sheet sets every text's colour, which a
    // palette cannot override; the label's own sheet does.
    label->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
}

// Uses the "QualityWindow" context, so the word is translated like the tr() texts of the class.
QString OrNone(const QString& text)
{
    return text.isEmpty() ? QCoreApplication::translate("QualityWindow", "none") : text;
}

} // namespace

QualityWindow::QualityWindow(QWidget* parent) : CCustomFrame(parent), ui(std::make_unique<QualityWindowForm>())
{
    // Registration lets a queued connection, such as one from another thread, copy the report into
    // UpdateQuality.
    qRegisterMetaType<MediaQualityReport>("MediaQualityReport");
    ui->setupUi(this);
    // Qt::Dialog makes this a window of its own even when it has a parent.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::CustomizeWindowHint);
    UpdateAccessibleName();
    // The scroll area takes ownership of the contents, which setupUi created without a parent.
    ui->scrollArea->setWidget(ui->scrollAreaWidgetContents);
}

QualityWindow::~QualityWindow() = default;

void QualityWindow::SetInputLevelTracing(bool isMicMuted)
{
    // Only stored here; the microphone bar changes with the next UpdateQuality.
    m_micMuted = isMicMuted;
}

void QualityWindow::UpdateQuality(MediaQualityReport r)
{
    static const char* const grades[] = {"None", "Low", "Medium", "Good", "Very Good", "High"};
    // Keeps the index inside grades: 7 becomes 5 and -1 becomes 0. The digit label shows the level
    // as reported.
    const int grade = r.qualityLevel >= 5 ? 5 : r.qualityLevel < 1 ? 0 : r.qualityLevel;
    ui->gradeLabel->setText(tr(grades[grade]));
    ui->audioQualityLabel->setText(QString::number(r.qualityLevel));
    ui->outVolumeProgr->setValue(r.outputLevel);
    ui->inVolumeProgr->setValue(m_micMuted ? 0 : r.inputLevel);
    ui->destAddrLabel->setText(r.destinationAddress.isEmpty()
                                   ? tr("none")
                                   : r.destinationAddress + ":" + QString::number(r.destinationPort));
    ui->TxCodecLabel->setText(OrNone(r.txCodec));
    ui->RxCodecLabel->setText(OrNone(r.rxCodec));
    ui->encriptionLabel->setText(OrNone(r.encryption));
    // Red starts at 10 itself, so 9 is black and 10 is red. The colour is set on every report,
    // which turns the label black again once the loss falls.
    SetTextColour(ui->packetLossLabel, r.packetLoss >= 10 ? Qt::red : Qt::black);
    ui->packetLossLabel->setText(QString::number(r.packetsLost) + tr(" lost - ") +
                                 QString::number(r.packetLoss, 'g', 6) + "%");
    ui->jitterBufferLabel->setText(QString::number(r.jitter) + tr("ms"));
    SetTextColour(ui->perceivedDelayLabel, r.perceivedDelay >= 400 ? Qt::red : Qt::black);
    ui->perceivedDelayLabel->setText(QString::number(r.perceivedDelay) + tr("ms"));
    SetTextColour(ui->pingDelayLabel, r.pingDelay >= 400 ? Qt::red : Qt::black);
    ui->pingDelayLabel->setText(QString::number(r.pingDelay) + tr("ms"));
    ui->bytesSentLabel->setText(QString::number(r.bytesSent));
    ui->bytesReceivedLabel->setText(QString::number(r.bytesReceived));
    ui->QoSDSCPLabel->setText(QString::number(r.dscp));
    ui->QoS802pTagLabel->setText(QString::number(r.priority8021p));
    ui->scrollAreaWidgetContents->adjustSize();
    UpdateAccessibleName();
}

void QualityWindow::UpdateCallDetails(const SessionDetails& session)
{
    // The order must match kDetailRows in the form, since texts are paired with labels by row
    // index. A new detail row needs an entry in both places.
    const QString texts[] = {session.remoteName, session.remoteAddress, session.kxzName, session.collectedDigits,
                             session.inKxzTime,  session.xkld,          session.xkld2,   session.zuop};
    // An idle call shows "none" in every row, even if the session still carries texts.
    const bool idle = session.callState == kCallStateIdle;
    for (int row = 0; row < ui->detailRows.size(); ++row)
        ui->detailRows[row].second->setText(idle ? tr("none") : OrNone(texts[row]));
    ui->scrollAreaWidgetContents->adjustSize();
    UpdateAccessibleName();
}

QString QualityWindow::shownText() const
{
    QString text = ui->headerQualityLabel->text() + "\n";
    for (const auto& row : ui->qualityRows)
        text += row.first->text() + " " + row.second->text() + "\n";
    text += ui->headerCallDetailsLabel->text() + "\n";
    QStringList details;
    for (const auto& row : ui->detailRows)
        details << row.first->text() + " " + row.second->text();
    // join puts no line break after the last detail.
    return text + details.join("\n");
}

void QualityWindow::onCopyToClipBoard()
{
    QApplication::clipboard()->setText(shownText(), QClipboard::Clipboard);
}

void QualityWindow::UpdateAccessibleName()
{
    // The replacement works on the temporary string, so the clipboard text keeps its line breaks.
    setAccessibleName(shownText().replace('\n', ' '));
}

void QualityWindow::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    menu.addAction(tr("Copy to clipboard"), this, &QualityWindow::onCopyToClipBoard);
    // exec blocks until the menu closes, so the menu can live on the stack.
    menu.exec(event->globalPos());
}

void QualityWindow::keyPressEvent(QKeyEvent* event)
{
    // Keys go to the shared handler and not on to the base class.
    KeyStrokes::instance()->keyEvent(event);
}

void QualityWindow::closeEvent(QCloseEvent* event)
{
    // Listeners connected directly run before the event is accepted, while the window is still
    // open.
    emit finished();
    event->accept();
}
