#include "agent/ui/callviews/ErrorPopUpWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVariant>

ErrorPopUpWindow::ErrorPopUpWindow(QWidget* parent) : QFrame(parent)
{
    setObjectName("ErrorPopUpWindow");
    setProperty("name", "ErrorPopUpWindow");
    resize(273, 74);
    setWindowTitle(tr("Form"));

    horizontalLayout_3 = new QHBoxLayout(this);
    horizontalLayout_3->setObjectName("horizontalLayout_3");
    horizontalLayout_3->setSpacing(0);
    horizontalLayout_3->setContentsMargins(0, 0, 0, 0);

    m_pErrorDescriptionFrame = new QFrame(this);
    m_pErrorDescriptionFrame->setObjectName("m_pErrorDescriptionFrame");
    m_pErrorDescriptionFrame->setFrameShape(QFrame::StyledPanel);
    m_pErrorDescriptionFrame->setFrameShadow(QFrame::Plain);
    m_pErrorDescriptionFrame->setProperty("name", "ErrorDescriptionFrame");
    horizontalLayout_3->addWidget(m_pErrorDescriptionFrame);

    horizontalLayout_2 = new QHBoxLayout(m_pErrorDescriptionFrame);
    horizontalLayout_2->setObjectName("horizontalLayout_2");
    horizontalLayout_2->setSpacing(0);
    horizontalLayout_2->setContentsMargins(20, 15, 20, 15);

    m_pErrorDescriptionIcon = new QLabel(m_pErrorDescriptionFrame);
    m_pErrorDescriptionIcon->setObjectName("m_pErrorDescriptionIcon");
    m_pErrorDescriptionIcon->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_pErrorDescriptionIcon->setMinimumSize(32, 32);
    m_pErrorDescriptionIcon->setScaledContents(true);
    m_pErrorDescriptionIcon->setProperty("name", "ErrorDescriptionIcon");
    horizontalLayout_2->addWidget(m_pErrorDescriptionIcon, 0, Qt::AlignVCenter);

    m_pErrorDescriptionLabel = new QLabel(m_pErrorDescriptionFrame);
    m_pErrorDescriptionLabel->setObjectName("m_pErrorDescriptionLabel");
    m_pErrorDescriptionLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    QFont font = m_pErrorDescriptionLabel->font();
    font.setPointSize(16);
    m_pErrorDescriptionLabel->setFont(font);
    m_pErrorDescriptionLabel->setFocusPolicy(Qt::StrongFocus);
    m_pErrorDescriptionLabel->setProperty("name", "ErrorDescriptionLabel");
    m_pErrorDescriptionLabel->setBuddy(m_pErrorDescriptionLabel);
    m_pErrorDescriptionLabel->setText(tr("Server Unreachable"));
    horizontalLayout_2->addWidget(m_pErrorDescriptionLabel, 0, Qt::AlignVCenter);

    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
}

void ErrorPopUpWindow::setErrorText(const QString& text)
{
    m_pErrorDescriptionLabel->setText(text);
    fitToText();
}

void ErrorPopUpWindow::fitToText()
{
    // The layouts take a new text on their next event; a pop-up sized at
    // once must not wait for it.
    horizontalLayout_2->activate();
    horizontalLayout_3->activate();
    adjustSize();
}

void ErrorPopUpWindow::popUpAt(int x, int y)
{
    fitToText();
    move(x - width() + 1, y + 2);
    show();
    m_pErrorDescriptionLabel->setFocus();
}

QString ErrorPopUpWindow::errorText() const
{
    return m_pErrorDescriptionLabel->text();
}
