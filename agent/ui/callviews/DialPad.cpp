#include "agent/ui/callviews/DialPad.h"

#include "agent/main/keystrokes/KeyStrokes.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/widgets/DeferredPaintToolButton.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QSignalMapper>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

DialPad::DialPad(QWidget* parent) : CCustomFrame(parent)
{
    WEQ_TRACE() << "Constructor";
    qRegisterMetaType<UIKeys>("UIKeys");
    buildForm();
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::CustomizeWindowHint);
    setObjectName("DialPadDialog");
    m_pSignalMapper = new QSignalMapper(this);
    connect(m_pSignalMapper, &QSignalMapper::mappedInt, this, &DialPad::onDigitClicked);
    setupUIWidgets();
}

QToolButton* DialPad::addButton(const char* objectName, const char* styleName, int row, int column,
                                const QString& accessibleName, const QString& toolTip)
{
    // A click reaches the listeners before the button repaints, so that a
    // dial's request does not wait for the window's drawing.
    auto* button = new CDeferredPaintToolButton(m_pDialpadBody);
    button->setObjectName(objectName);
    button->setProperty("name", styleName);
    button->setAccessibleName(accessibleName);
    if (!toolTip.isEmpty())
        button->setToolTip(toolTip);
    gridLayout->addWidget(button, row, column);
    return button;
}

void DialPad::buildForm()
{
    setObjectName("DialPad");
    setWindowTitle(tr("Dialpad"));
    resize(440, 251);
    setFocusPolicy(Qt::ClickFocus);

    verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName("verticalLayout");
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    m_pDialpadBody = new CCustomFrame(this);
    m_pDialpadBody->setObjectName("m_pDialpadBody");
    m_pDialpadBody->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_pDialpadBody->setFrameShape(QFrame::StyledPanel);
    m_pDialpadBody->setFrameShadow(QFrame::Raised);
    m_pDialpadBody->setProperty("name", "DigitBtnWidget");
    verticalLayout->addWidget(m_pDialpadBody, 0, Qt::AlignTop | Qt::AlignHCenter);

    gridLayout = new QGridLayout(m_pDialpadBody);
    gridLayout->setObjectName("gridLayout");
    gridLayout->setSpacing(8);
    gridLayout->setContentsMargins(12, 12, 12, 12);

    m_pBtn1 = addButton("m_pBtn1", "Btn1", 0, 0, tr("One"), QString());
    m_pBtn2 = addButton("m_pBtn2", "Btn2", 0, 1, tr("Two"), QString());
    m_pBtn3 = addButton("m_pBtn3", "Btn3", 0, 2, tr("Three"), QString());
    m_pBtn4 = addButton("m_pBtn4", "Btn4", 1, 0, tr("Four"), QString());
    m_pBtn5 = addButton("m_pBtn5", "Btn5", 1, 1, tr("Five"), QString());
    m_pBtn6 = addButton("m_pBtn6", "Btn6", 1, 2, tr("Six"), QString());
    m_pBtn7 = addButton("m_pBtn7", "Btn7", 2, 0, tr("Seven"), QString());
    m_pBtn8 = addButton("m_pBtn8", "Btn8", 2, 1, tr("Eight"), QString());
    m_pBtn9 = addButton("m_pBtn9", "Btn9", 2, 2, tr("Nine"), QString());
    m_pBtnStar = addButton("m_pBtnStar", "StarBtn", 3, 0, tr("Star"), QString());
    m_pBtn0 = addButton("m_pBtn0", "Btn0", 3, 1, tr("Zero"), QString());
    m_pBtnPound = addButton("m_pBtnPound", "PoundBtn", 3, 2, tr("Pound"), QString());
    m_pBtnBackspace = addButton("m_pBtnBackspace", "BackspaceBtn", 4, 0, tr("Remove Digit"), tr("Remove Digits"));
    m_pBtnDial = addButton("m_pBtnDial", "DialBtn", 4, 1, tr("Dial"), tr("Dial"));
    m_pBtnRedial = addButton("m_pBtnRedial", "RedialBtn", 4, 2, tr("Redial"), tr("Redial"));
    for (QToolButton* button : {m_pBtnBackspace, m_pBtnDial, m_pBtnRedial}) {
        gridLayout->setAlignment(button, Qt::AlignCenter);
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        button->setMinimumSize(0, 0);
        button->setMaximumHeight(32);
    }
    m_pBtnDial->setEnabled(false);
    m_pBtnRedial->setEnabled(false);

    verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    // The creation order above is the grid's; the tab order is the keypad's.
    const QList<QWidget*> tabOrder = {m_pBtn1, m_pBtn2, m_pBtn3, m_pBtn4,         m_pBtn5,   m_pBtn6,    m_pBtn7,   m_pBtn8,
                                      m_pBtn9, m_pBtnStar, m_pBtn0, m_pBtnPound, m_pBtnBackspace, m_pBtnDial, m_pBtnRedial};
    for (int i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
}

void DialPad::setupUIWidgets()
{
    adjustSize();
    for (int digit = 0; digit <= 9; ++digit) {
        auto* button = m_pDialpadBody->findChild<QToolButton*>(QString("m_pBtn%1").arg(digit));
        if (button == nullptr)
            continue;
        connect(button, &QToolButton::clicked, m_pSignalMapper, qOverload<>(&QSignalMapper::map));
        m_pSignalMapper->setMapping(button, digit);
    }
    const QList<QPair<QToolButton*, int>> others = {
        {m_pBtnStar, KeyStar}, {m_pBtnPound, KeyPound}, {m_pBtnBackspace, KeyBackspace},
        {m_pBtnDial, KeyDial}, {m_pBtnRedial, kRedialIndex}};
    for (const auto& [button, index] : others) {
        connect(button, &QToolButton::clicked, m_pSignalMapper, qOverload<>(&QSignalMapper::map));
        m_pSignalMapper->setMapping(button, index);
    }
    WEQ_TRACE() << "End";
}

void DialPad::onDigitClicked(int buttonIndex)
{
    if (buttonIndex == kRedialIndex)
        emit riseRedialButtonClicked();
    else
        emit buttonClickedOnDialpad(static_cast<UIKeys>(buttonIndex));
}

void DialPad::disableNewCallDialing(bool disable)
{
    m_pBtnDial->setDisabled(disable);
    m_pBtnRedial->setDisabled(disable);
}

void DialPad::adjustWindowSize()
{
    resize(minimumSizeHint());
}

void DialPad::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    int index = -1;
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        bool isNumber = false;
        index = event->text().toInt(&isNumber);
        if (!isNumber)
            index = key - Qt::Key_0; // a synthesised event without text
    }
    else if (event->text() == "*")
        index = KeyStar;
    else if (event->text() == "#" || key == Qt::Key_Slash)
        index = KeyPound;
    else if (key == Qt::Key_Backspace)
        index = KeyBackspace;
    else if (key == Qt::Key_Return || key == Qt::Key_Enter)
        index = KeyDial;
    if (index >= 0) {
        if (auto* button = qobject_cast<QToolButton*>(m_pSignalMapper->mapping(index)))
            button->animateClick(kAnimatedClickMs);
    }
    KeyStrokes::instance()->keyEvent(event);
}
