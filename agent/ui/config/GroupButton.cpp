#include "GroupButton.h"

#include "agent/widgets/StylePolish.h"

#include <QAbstractButton>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QRadioButton>
#include <QVBoxLayout>

GroupButton::GroupButton(QWidget* parent)
    : QWidget(parent), m_verticalLayout(new QVBoxLayout(this)), m_horizontalLayout_3(new QHBoxLayout),
      m_headerButton(new QRadioButton(this)), m_buttonsFrame(new QFrame(this)),
      m_buttonsLayout(new QVBoxLayout(m_buttonsFrame))
{
    if (objectName().isEmpty())
        setObjectName("GroupButton");
    resize(368, 248);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setWindowTitle(tr("Form"));
    m_verticalLayout->setObjectName("verticalLayout");
    m_verticalLayout->setSpacing(0);
    m_verticalLayout->setContentsMargins(0, 0, 0, 0);
    m_horizontalLayout_3->setObjectName("horizontalLayout_3");
    m_horizontalLayout_3->setSizeConstraint(QLayout::SetMinAndMaxSize);

    m_headerButton->setObjectName("m_headerButton");
    m_headerButton->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    m_headerButton->setFocusPolicy(Qt::StrongFocus);
    m_headerButton->setLayoutDirection(Qt::LeftToRight);
    m_headerButton->setText("RadioButton");
    m_headerButton->setCheckable(true);
    m_headerButton->setAutoExclusive(true);
    m_headerButton->setProperty("name", "ConfigDialog_FilterButton");
    m_headerButton->setProperty("isValid", true);
    m_headerButton->setProperty("isExpanded", false);
    m_headerButton->setProperty("isHeaderButton", true);
    m_headerButton->setAccessibleDescription(
        tr("Tree widget top item. To interact click space, left or right arrow keys."));
    m_horizontalLayout_3->addWidget(m_headerButton);

    m_buttonsFrame->setObjectName("ButtonsFrame");
    m_buttonsFrame->setFrameShape(QFrame::StyledPanel);
    m_buttonsFrame->setFrameShadow(QFrame::Raised);
    m_buttonsFrame->setLineWidth(0);
    m_buttonsLayout->setObjectName("buttonsLayout");
    m_buttonsLayout->setSpacing(0);
    m_buttonsLayout->setContentsMargins(0, 0, 0, 0);

    m_verticalLayout->addLayout(m_horizontalLayout_3);
    m_verticalLayout->addWidget(m_buttonsFrame);
    m_buttonsFrame->hide();
    setFocusProxy(m_headerButton);
}

void GroupButton::setText(const QString& text)
{
    m_headerButton->setText(text);
}

void GroupButton::setButtonsObjectName(const QString& name)
{
    m_buttonsFrame->setObjectName(name);
}

void GroupButton::addButton(QAbstractButton* button)
{
    button->setProperty("name", "ConfigDialog_FilterButton");
    button->setProperty("isValid", true);
    button->setProperty("submenu", true);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    m_buttonsLayout->addWidget(button);
    // Installing it again leaves one filter.
    m_headerButton->installEventFilter(this);
}

bool GroupButton::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_headerButton) {
        if (event->type() == QEvent::KeyPress) {
            switch (static_cast<QKeyEvent*>(event)->key()) {
            case Qt::Key_Space:
                setExpanded(!m_expanded);
                break;
            case Qt::Key_Left:
                setExpanded(false);
                break;
            case Qt::Key_Right:
                setExpanded(true);
                break;
            default:
                break;
            }
        } else if (event->type() == QEvent::MouseButtonPress) {
            setExpanded(!m_expanded);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void GroupButton::setExpanded(bool expanded)
{
    m_expanded = expanded;
    QeltoWidgets::SetStyleProperty(*m_headerButton, "isExpanded", m_expanded);
    m_buttonsFrame->setVisible(m_expanded);
}
