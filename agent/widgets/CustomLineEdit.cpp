/*
 * Moves one hint text between the editor's placeholder and the label below, with m_hintText as the
 * lasting copy. On focus the placeholder is blanked and the label may show; when focus leaves an
 * empty field, the hint returns to the placeholder. Text changes travel from the editor through
 * the textChanged signal to onTextChanged, which also covers text set without focus.
 */
#include "CustomLineEdit.h"

#include "InputLabels.h"
#include "StylePolish.h"

#include <QLabel>
#include <QVBoxLayout>

CCustomLineEdit::CCustomLineEdit(QWidget* parent)
    : CInputFrame(parent),
      m_titleLabel(QeltoWidgets::MakeTitleLabel(this, "Label_Title", QSizePolicy::Minimum)),
      m_altTextLabel(QeltoWidgets::MakeAltTextLabel(this, "Label_AltText", " ")),
      m_lineEdit(new QLineEdit(this))
{
    m_altTextLabel->hide();
    m_lineEdit->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_lineEdit->setFocusPolicy(Qt::StrongFocus);
    m_lineEdit->setObjectName("LineEdit");
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(2);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_titleLabel);
    layout->addWidget(m_lineEdit);
    layout->addWidget(m_altTextLabel);
    connect(m_lineEdit, &QLineEdit::textChanged, this, &CCustomLineEdit::textChanged);
    // Connected before an outside listener can be, so with direct connections the hint has moved
    // by the time listeners run.
    connect(this, &CCustomLineEdit::textChanged, this, &CCustomLineEdit::onTextChanged);
    watch(m_lineEdit);
}

void CCustomLineEdit::setTitle(const QString& text)
{
    QeltoWidgets::SetTitle(*m_titleLabel, text);
}

QString CCustomLineEdit::text() const
{
    return m_lineEdit->text();
}

void CCustomLineEdit::setText(const QString& text)
{
    m_lineEdit->setText(text);
}

void CCustomLineEdit::clear()
{
    m_lineEdit->clear();
}

void CCustomLineEdit::setEchoMode(QLineEdit::EchoMode mode)
{
    m_lineEdit->setEchoMode(mode);
}

void CCustomLineEdit::setValidator(const QValidator* validator)
{
    // The line edit does not take ownership, so the validator has to live as long as it is needed;
    // null lifts the restriction.
    m_lineEdit->setValidator(validator);
}

void CCustomLineEdit::setPlaceholderText(const QString& text)
{
    m_lineEdit->setPlaceholderText(text);
    m_hintText = text;
}

void CCustomLineEdit::onTextChanged(const QString& text)
{
    // An empty placeholder means the hint has already moved or none was set.
    if (text.isEmpty() || m_lineEdit->placeholderText().isEmpty())
        return;
    m_altTextLabel->setText(m_hintText);
    m_lineEdit->setPlaceholderText(QString());
    QeltoWidgets::Repolish(*this);
}

void CCustomLineEdit::editorFocusOut()
{
    // With text in the field the label is left as it stands.
    if (m_lineEdit->text().isEmpty()) {
        m_lineEdit->setPlaceholderText(m_hintText);
        m_altTextLabel->setText(" ");
        m_altTextLabel->hide();
    }
    setState(kActive);
    emit focusOut(this);
}

void CCustomLineEdit::editorFocusIn()
{
    m_lineEdit->setPlaceholderText(QString());
    m_lineEdit->setFocus();
    if (!m_hintText.isEmpty() && property("name").toString() != "CallPanelDTMF") {
        m_altTextLabel->setText(m_hintText);
        m_altTextLabel->show();
    }
    setState(kFocused);
    emit focusIn(this);
}
