#include "PathFrames.h"

#include "ConfigChoosers.h"
#include "FrameParts.h"
#include "agent/widgets/FocusButtons.h"
#include "agent/widgets/MessageBoxKinds.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

PathFrame::PathFrame(QWidget* parent)
    : LabelledConfigFrame(parent), m_pPathLineEdit(new QLineEdit(this)), m_pPushButton(new CPushButtonFocus(this))
{
    m_pPathLineEdit->setObjectName("m_pPathLineEdit");
    m_pPathLineEdit->setReadOnly(true);
    m_pPathLineEdit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_pPathLineEdit->setProperty("isValid", true);
    m_pPathLineEdit->setProperty("name", "ConfigDialog_FrameLineText");
    m_pPathLineEdit->setPlaceholderText(tr("Not specified"));
    m_pPathLineEdit->setFocusPolicy(Qt::StrongFocus);
    m_pPushButton->setObjectName("m_pPushButton");
    m_pPushButton->setMinimumSize(73, 22);
    m_pPushButton->setBaseSize(75, 24);
    m_pPushButton->setFocusPolicy(Qt::StrongFocus);
    setMinimumWidth(520);
    setMaximumWidth(800);
    resize(520, 114);

    auto* column = new QVBoxLayout;
    column->addWidget(m_pMainTextLabel);
    column->addWidget(m_pPathLineEdit);
    column->addWidget(m_pAltTextLabel);
    auto* layout = new QHBoxLayout(this);
    ConfigFrameParts::SetFrameMargins(*layout);
    layout->addLayout(column, 1);
    layout->addWidget(m_pPushButton);
}

QVariant PathFrame::getValue() const
{
    return m_pPathLineEdit->text();
}

void PathFrame::setValue(const QVariant& value)
{
    m_pPathLineEdit->setText(QDir::toNativeSeparators(value.toString()));
}

void PathFrame::setButtonText(const QString& text)
{
    m_pPushButton->setText(text);
}

DirectoryPathFrame::DirectoryPathFrame(QWidget* parent) : PathFrame(parent)
{
    setAccessibleControl(m_pPushButton);
    connect(m_pPushButton, &QPushButton::pressed, this, &DirectoryPathFrame::onButtonPressed);
}

void DirectoryPathFrame::setValue(const QVariant& value)
{
    m_directoryPath = value.toString();
    PathFrame::setValue(value);
}

void DirectoryPathFrame::onButtonPressed()
{
    const QString chosen = ConfigChoosers::ChooseDirectory(this, tr("Select Log Directory"), m_directoryPath);
    if (!chosen.isEmpty())
        setValue(chosen);
}

FilePathFrame::FilePathFrame(QWidget* parent) : PathFrame(parent)
{
    connect(m_pPushButton, &QPushButton::pressed, this, &FilePathFrame::onButtonPressed);
}

void FilePathFrame::setLabelText(const QString& text)
{
    m_pMainTextLabel->setText(ConfigFrameParts::Marked(text));
    setAltText(QString());
}

void FilePathFrame::setButtonText(const QString& text)
{
    PathFrame::setButtonText(text);
    m_pPushButton->setAccessibleName(text);
}

bool FilePathFrame::acceptsSuffix(const QString& filter, const QString& suffix)
{
    for (const QString& pattern : filter.split(';')) {
        if (pattern == "*" || QString(pattern).remove("*.") == suffix)
            return true;
    }
    return false;
}

void FilePathFrame::onButtonPressed()
{
    const QString chosen = ConfigChoosers::ChooseFile(this, m_dialogCaption, m_fileFilter);
    if (chosen.isEmpty())
        return;
    if (acceptsSuffix(m_fileFilter, QFileInfo(chosen).suffix())) {
        setValue(chosen);
        emit filePathChanged(chosen);
        return;
    }
    auto* box = new CCustomErrorMessageBox(4, this);
    box->setText(tr("The file should fit the following filter: ") + m_fileFilter);
    // Asked again once the box is gone, not from inside its closing.
    connect(box, &QDialog::finished, this, &FilePathFrame::onButtonPressed, Qt::QueuedConnection);
    box->show();
}
