#include "FocusButtons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {

void PaintFocusFrame(QWidget& button)
{
    if (!button.hasFocus())
        return;
    QPainter painter(&button);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(20, 115, 230, 255), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(button.rect().adjusted(1, 1, -1, -1), 2, 2, Qt::AbsoluteSize);
}

} // namespace

void CPushButtonFocus::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    PaintFocusFrame(*this);
}

void CToolButtonFocus::paintEvent(QPaintEvent* event)
{
    CDeferredPaintToolButton::paintEvent(event);
    PaintFocusFrame(*this);
}

CCustomPushButton::CCustomPushButton(QWidget* parent)
    : CPushButtonFocus(parent), m_icon(new QLabel(this)),
      m_spacer(new QSpacerItem(5, 0, QSizePolicy::Fixed, QSizePolicy::Fixed)), m_text(new QLabel(this))
{
    m_icon->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setSpacing(0);
    row->setSizeConstraint(QLayout::SetMinimumSize);
    row->addWidget(m_icon);
    row->addItem(m_spacer);
    row->addWidget(m_text);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

CCustomPushButton::CCustomPushButton(const QString& text, QWidget* parent) : CCustomPushButton(parent)
{
    CustomLabelSetText(text);
}

void CCustomPushButton::setIconName(const QString& name)
{
    m_icon->setProperty("name", name);
}

void CCustomPushButton::setTextName(const QString& name)
{
    m_text->setProperty("name", name);
}

void CCustomPushButton::setIconMinimumSize(int width, int height)
{
    m_icon->setMinimumSize(width, height);
}

void CCustomPushButton::setIconMaximumSize(int width, int height)
{
    m_icon->setMaximumSize(width, height);
}

void CCustomPushButton::CustomLabelSetText(const QString& text)
{
    m_text->setText(text);
    updateGeometry();
}

void CCustomPushButton::setSpacing(int width)
{
    m_spacer->changeSize(width, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
    layout()->invalidate();
}

QSize CCustomPushButton::sizeHint() const
{
    return layout()->sizeHint().expandedTo(QPushButton::sizeHint());
}

QSize CCustomPushButton::minimumSizeHint() const
{
    return layout()->minimumSize();
}
