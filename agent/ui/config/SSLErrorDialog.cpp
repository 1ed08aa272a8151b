#include "SSLErrorDialog.h"

#include "agent/main/logger/trace/Trace.h"
#include "agent/widgets/FocusButtons.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QLabel* PlainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

void WhiteBackground(QWidget* widget)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::white);
    widget->setPalette(palette);
}

CPushButtonFocus* AnswerButton(const QString& text, const char* objectName, QWidget* parent)
{
    auto* button = new CPushButtonFocus(parent);
    button->setObjectName(objectName);
    button->setText(text);
    button->setMinimumWidth(75);
    button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    button->setFlat(false);
    return button;
}

} // namespace

SSLErrorDialog::SSLErrorDialog(QWidget* parent, const QMap<QString, QString>& hostErrors)
    : SSLErrorQuestion(parent, hostErrors), m_form(new SForm)
{
    WEQ_TRACE() << "Constructor";
    if (objectName().isEmpty())
        setObjectName("SSLErrorDialog");
    resize(641, 459);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setWindowTitle("Form");
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName("verticalLayout");
    layout->setContentsMargins(6, 6, 6, 6);
    m_form->m_wCentralWidget = new QWidget(this);
    m_form->m_wCentralWidget->setObjectName("m_wCentralWidget");
    m_form->m_wCentralWidget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_form->m_wCentralWidget->setMinimumSize(500, 150);
    layout->addWidget(m_form->m_wCentralWidget, 0, Qt::AlignHCenter | Qt::AlignVCenter);
    auto* central = new QVBoxLayout(m_form->m_wCentralWidget);
    central->setObjectName("verticalLayout_2");
    central->setContentsMargins(0, 0, 0, 0);
    m_form->m_lblQuestion =
        PlainLabel(tr("Do you want to ignore SSL errors for this session?"), m_form->m_wCentralWidget);
    m_form->m_lblQuestion->setObjectName("m_lblQuestion");
    central->addWidget(m_form->m_lblQuestion);
    m_form->m_gridLayout = new QGridLayout;
    m_form->m_gridLayout->setObjectName("m_gridLayout");
    m_form->m_gridLayout->setSpacing(6);
    central->addLayout(m_form->m_gridLayout);
    auto* buttons = new QHBoxLayout;
    buttons->setObjectName("horizontalLayout");
    buttons->addStretch(1);
    m_form->m_btnYes = AnswerButton(tr("Yes"), "m_btnYes", m_form->m_wCentralWidget);
    m_form->m_btnYes->setDefault(true);
    m_form->m_btnNo = AnswerButton(tr("No"), "m_btnNo", m_form->m_wCentralWidget);
    buttons->addWidget(m_form->m_btnYes);
    buttons->addWidget(m_form->m_btnNo);
    central->addLayout(buttons);

    setProperty("name", "SSLErrorDialog");
    if (parent)
        setMinimumSize(parent->width(), parent->height());
    WhiteBackground(this);
    WhiteBackground(m_form->m_wCentralWidget);
    setAttribute(Qt::WA_DeleteOnClose);
    fillRows();
    connect(m_form->m_btnYes, &QPushButton::clicked, this, &SSLErrorQuestion::clickedYes);
    connect(m_form->m_btnNo, &QPushButton::clicked, this, &SSLErrorQuestion::clickedNo);
    adjustSize();
}

SSLErrorDialog::~SSLErrorDialog()
{
    WEQ_TRACE() << "Enter";
    delete m_form;
}

void SSLErrorDialog::fillRows()
{
    WEQ_TRACE() << "Enter";
    m_form->m_btnYes->setProperty("name", "SSLErrorDialog_YesButton");
    m_form->m_btnNo->setProperty("name", "SSLErrorDialog_NoButton");
    int row = 0;
    for (auto host = hosts().cbegin(); host != hosts().cend(); ++host, ++row) {
        QWidget* central = m_form->m_wCentralWidget;
        m_form->m_gridLayout->addWidget(PlainLabel(tr("Host: "), central), row, 0);
        m_form->m_gridLayout->addWidget(PlainLabel(host.key(), central), row, 1);
        m_form->m_gridLayout->addWidget(PlainLabel(tr("Exception: "), central), row, 2);
        QLabel* errors = PlainLabel(host.value(), central);
        errors->setWordWrap(true);
        m_form->m_gridLayout->addWidget(errors, row, 3);
    }
    m_form->m_gridLayout->setColumnStretch(3, 1);
}

SSLErrorQuestion* SSLErrorDialogPrompt::ask(QWidget* parent, const QMap<QString, QString>& hosts)
{
    auto* dialog = new SSLErrorDialog(parent, hosts);
    dialog->show();
    return dialog;
}
