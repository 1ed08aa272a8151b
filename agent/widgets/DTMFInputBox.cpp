#include "DTMFInputBox.h"

#include "CustomLineEdit.h"
#include "FocusButtons.h"

#include <QHBoxLayout>
#include <QRegExpValidator>

CDTMFInputBox::CDTMFInputBox(QWidget* parent) : CControlBoxFrame(parent), m_inputEdit(new CCustomLineEdit(this))
{
    m_inputEdit->setValidator(new QRegExpValidator(QRegExp("[\\#\\*0-9]*", Qt::CaseSensitive), m_inputEdit));
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(leftButton());
    layout->addWidget(m_inputEdit);
    connect(m_inputEdit, &CCustomLineEdit::textChanged, this, &CDTMFInputBox::textChanged);
    connect(m_inputEdit, &CCustomFrame::focusIn, this, &CDTMFInputBox::onLineEditFocusIn);
    setEditor(m_inputEdit);
}

void CDTMFInputBox::setInputEditName(const QString& name)
{
    m_inputEdit->setProperty("name", name);
}

void CDTMFInputBox::setInputEditAccessibleName(const QString& text)
{
    m_inputEdit->setAccessibleName(text);
}

void CDTMFInputBox::setPlaceholderText(const QString& text)
{
    m_inputEdit->setPlaceholderText(text);
}

void CDTMFInputBox::clear()
{
    m_inputEdit->clear();
}

QString CDTMFInputBox::text() const
{
    return m_inputEdit->text();
}

void CDTMFInputBox::setText(const QString& text)
{
    m_inputEdit->setText(text);
}

void CDTMFInputBox::appendText(const QString& text)
{
    m_inputEdit->setText(m_inputEdit->text() + text);
}

void CDTMFInputBox::onLineEditFocusIn()
{
    emit focusIn(this);
}
