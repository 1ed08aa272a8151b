/*
 * Lays out three buttons at the right end of a row and relays their clicks as signals. Enabling
 * one button leaves the other two as they are, so the owner has to set all three whenever its
 * playing or recording state changes.
 */
#include "RecordingFrame.h"

#include "agent/widgets/FocusButtons.h"

#include <QHBoxLayout>

namespace {

CPushButtonFocus* RecordingButton(const QString& text, const char* name, QWidget* parent)
{
    auto* button = new CPushButtonFocus(text, parent);
    button->setObjectName(name);
    button->setMinimumSize(73, 22);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

} // namespace

// The symbols stay outside tr(), so translators see just the word. QString::fromUtf8 relies on the
// compiler storing these literals as UTF-8.
RecordingFrame::RecordingFrame(QWidget* parent)
    : LabelledConfigFrame(parent),
      m_pPlayButton(RecordingButton(QString::fromUtf8("\u25B6 ") + tr("Play"), "m_pPlayButton", this)),
      m_pStopButton(RecordingButton(QString::fromUtf8("\u25FC ") + tr("Stop"), "m_pStopButton", this)),
      m_pRecordButton(RecordingButton(QString::fromUtf8("\u25CF ") + tr("Record"), "m_pRecordButton", this))
{
    setObjectName("RecordingFrame");
    resize(520, 57);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    setMinimumSize(520, 50);
    setMaximumWidth(800);
    QHBoxLayout* row = addRowLayout();
    // The expanding spacer takes up the spare width and pushes the buttons to the right.
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row->addWidget(m_pPlayButton);
    row->addWidget(m_pStopButton);
    row->addWidget(m_pRecordButton);
    setTabOrder(m_pPlayButton, m_pStopButton);
    setTabOrder(m_pStopButton, m_pRecordButton);
    connect(m_pPlayButton, &QPushButton::clicked, this, &RecordingFrame::playClicked);
    connect(m_pStopButton, &QPushButton::clicked, this, &RecordingFrame::stopClicked);
    connect(m_pRecordButton, &QPushButton::clicked, this, &RecordingFrame::recordClicked);
}

void RecordingFrame::setPlayEnabled(bool enabled)
{
    m_pPlayButton->setEnabled(enabled);
}

void RecordingFrame::setStopEnabled(bool enabled)
{
    m_pStopButton->setEnabled(enabled);
}

void RecordingFrame::setRecordEnabled(bool enabled)
{
    m_pRecordButton->setEnabled(enabled);
}
