#include "agent/ui/callviews/FeatureAttributeView.h"

#include "agent/widgets/FocusButtons.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace {

bool IsReturn(const QKeyEvent* key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// The whole value must match; other attributes take any value.
bool ValueFitsFormat(const QString& attribute, const QString& value)
{
    QString pattern;
    if (attribute == QLatin1String("cwc-code"))
        pattern = QStringLiteral("[0-9]{1,16}");
    else if (attribute == QLatin1String("qelto-zq-reason-code"))
        pattern = QStringLiteral("[0-9]#|[0-9]{0,2}");
    else
        return true;
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(value).hasMatch();
}

QString ChildName(const QString& owner, const char* child)
{
    return QString("%1_%2").arg(owner, QLatin1String(child));
}

} // namespace

FeatureAttributeView::FeatureAttributeView(const QString& attributeName, const QString& prompt, bool cancelOnly,
                                           bool agentLogout, QWidget* parent, const QString& value)
    : CCustomFrame(parent),
      m_attributeName(attributeName),
      m_lineEdit(new QLineEdit(this)),
      m_prompt(prompt),
      m_acceptButton(new CToolButtonFocus(this)),
      m_rejectButton(new CToolButtonFocus(this)),
      m_cancelOnly(cancelOnly)
{
    setObjectName(parent ? ChildName(parent->objectName(), "FeatureAttributeView")
                         : QStringLiteral("FeatureAttributeView"));
    m_lineEdit->setObjectName(ChildName(objectName(), "ValueLineEdit"));
    m_lineEdit->setProperty("name", "AttrLineEdit");
    m_lineEdit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_acceptButton->setObjectName(ChildName(objectName(), "AcceptButton"));
    m_acceptButton->setProperty("name", "AcceptButton");
    m_acceptButton->setAccessibleName(tr("Accept Attribute"));
    m_rejectButton->setObjectName(ChildName(objectName(), "CancelButton"));
    m_rejectButton->setProperty("name", "RejectButton");
    m_rejectButton->setAccessibleName(tr("Reject"));

    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(1);
    layout->setContentsMargins(6, 7, 6, 7);
    layout->addWidget(m_rejectButton, 0, Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(m_lineEdit, 1, Qt::AlignVCenter);
    layout->addWidget(m_acceptButton, 0, Qt::AlignRight | Qt::AlignVCenter);
    setFocusProxy(m_lineEdit);
    setTabOrder(m_lineEdit, m_acceptButton);
    setTabOrder(m_acceptButton, m_rejectButton);

    installEventFilter(this);
    m_acceptButton->installEventFilter(this);
    m_rejectButton->installEventFilter(this);
    connect(m_lineEdit, &QLineEdit::returnPressed, this, &FeatureAttributeView::onAcceptInput);
    connect(m_acceptButton, &QToolButton::clicked, this, &FeatureAttributeView::onAcceptInput);
    connect(m_lineEdit, &QLineEdit::textEdited, this, &FeatureAttributeView::onTextChanged);
    connect(m_lineEdit, &QLineEdit::cursorPositionChanged, this, &FeatureAttributeView::onCursorPositionChanged);
    connect(m_rejectButton, &QToolButton::clicked, this, &FeatureAttributeView::canceled);

    if (cancelOnly) {
        m_lineEdit->setText(tr("Cancel") + "?");
        m_lineEdit->setReadOnly(true);
        return;
    }
    // The prompt comes from the call server's attribute name: it is matched
    // as text, never as a pattern.
    const QString tail = agentLogout && attributeName == QLatin1String("qelto-zq-reason-code")
                             ? QStringLiteral("[0-9]{0,1}")
                             : QStringLiteral(".*");
    const QRegularExpression pattern("^" + QRegularExpression::escape(prompt) + tail + "$");
    m_lineEdit->setValidator(new QRegularExpressionValidator(pattern, m_lineEdit));
    m_lineEdit->setText(prompt + value);
    m_value = value;
    hidePasswordText();
    m_lineEdit->setFocus();
}

QWidget* FeatureAttributeView::lastTabWidget() const
{
    return m_rejectButton;
}

void FeatureAttributeView::onAcceptInput()
{
    m_lineEdit->clear();
    if (ValueFitsFormat(m_attributeName, m_value))
        emit accepted(m_value);
    else
        emit canceled();
}

void FeatureAttributeView::onTextChanged(const QString& text)
{
    if (!text.contains(m_prompt))
        m_lineEdit->setText(m_prompt);
    const int cursor = m_lineEdit->cursorPosition();
    const int difference = text.length() - (m_prompt.length() + m_value.length());
    if (difference > 0) {
        const int at = cursor - m_prompt.length() - 1;
        if (cursor > 0 && at >= 0 && at <= m_value.length())
            m_value.insert(at, text.at(cursor - 1));
    } else if (difference < 0) {
        const int at = cursor - m_prompt.length();
        if (at >= 0 && at < m_value.length())
            m_value.remove(at, std::min(-difference, int(m_value.length()) - at));
    }
    hidePasswordText();
}

void FeatureAttributeView::hidePasswordText()
{
    if (!m_prompt.toLower().contains(QLatin1String("password")))
        return;
    const int cursor = m_lineEdit->cursorPosition();
    m_lineEdit->setText(m_prompt.leftJustified(m_lineEdit->text().length(), QChar('*')));
    m_lineEdit->setCursorPosition(cursor);
}

void FeatureAttributeView::onCursorPositionChanged(int /*oldPosition*/, int newPosition)
{
    if (newPosition < m_prompt.length())
        m_lineEdit->setCursorPosition(m_prompt.length());
}

bool FeatureAttributeView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress &&
        (watched == this || watched == m_acceptButton || watched == m_rejectButton)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            emit canceled();
            return true;
        }
        if (IsReturn(key) && watched == m_acceptButton)
            onAcceptInput();
        else if (IsReturn(key) && watched == m_rejectButton)
            emit canceled();
    }
    return CCustomFrame::eventFilter(watched, event);
}
