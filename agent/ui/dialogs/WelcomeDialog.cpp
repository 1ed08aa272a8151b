#include "agent/ui/dialogs/WelcomeDialog.h"

#include "agent/ui/dialogs/EULADialog.h"
#include "agent/ui/dialogs/LanguageDialog.h"
#include "agent/ui/dialogs/ReadyDialog.h"

#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/DataFolder.h"
#include "agent/settings/Language.h"
#include "agent/settings/StartupFile.h"
#include "agent/widgets/FocusButtons.h"
#include "agent/widgets/ScreenPlacement.h"
#include "agent/widgets/WidgetResources.h"
#include "core/base/Errors.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStackedWidget>
#include <QStyle>
#include <QTranslator>
#include <QVBoxLayout>

namespace {

QLabel* StepLabel(QWidget* parent, const char* name, QLayout* layout)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setMinimumHeight(30);
    label->setMargin(10);
    layout->addWidget(label);
    return label;
}

void Repolish(QWidget* widget)
{
    for (QWidget* child : widget->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        Repolish(child);
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

} // namespace

WelcomeDialog::WelcomeDialog(const QString& eulaPath, QWidget* parent) : QDialog(parent)
{
    resize(804, 332);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    QeltoWidgets::KeepOnScreen(*this);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout_2"));
    row->setSpacing(0);
    auto* steps = new QFrame(this);
    steps->setObjectName(QStringLiteral("m_stepsFrame"));
    steps->setMinimumWidth(200);
    steps->setProperty("name", QStringLiteral("WelcomeBackgroundGray"));
    auto* stepsLayout = new QVBoxLayout(steps);
    stepsLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    stepsLayout->setSpacing(0);
    stepsLayout->setContentsMargins(0, 0, 0, 0);
    m_languageLabel = StepLabel(steps, "m_languageLabel", stepsLayout);
    m_licenseAgreementLabel = StepLabel(steps, "m_licenseAgreementLabel", stepsLayout);
    m_licenseAgreementLabel->setWordWrap(true);
    m_licenseAgreementLabel->setToolTip(QString());
    m_readyLabel = StepLabel(steps, "m_readyLabel", stepsLayout);
    stepsLayout->addStretch();
    row->addWidget(steps, 1);
    auto* pageArea = new QVBoxLayout;
    pageArea->setObjectName(QStringLiteral("verticalLayout_3"));
    m_stackedWidget = new QStackedWidget(this);
    m_stackedWidget->setObjectName(QStringLiteral("m_stackedWidget"));
    m_stackedWidget->setMinimumWidth(600);
    m_stackedWidget->setProperty("name", QStringLiteral("WelcomeBackgroundWhite"));
    pageArea->addWidget(m_stackedWidget);
    auto* buttons = new QFrame(this);
    buttons->setObjectName(QStringLiteral("m_buttonsFrame"));
    buttons->setFixedHeight(50);
    buttons->setProperty("name", QStringLiteral("WelcomeBackgroundDarkGray"));
    auto* buttonsLayout = new QHBoxLayout(buttons);
    buttonsLayout->setObjectName(QStringLiteral("horizontalLayout"));
    buttonsLayout->setSpacing(0);
    buttonsLayout->setContentsMargins(buttonsLayout->contentsMargins().left(), 0,
                                      buttonsLayout->contentsMargins().right(),
                                      buttonsLayout->contentsMargins().bottom());
    buttonsLayout->addStretch();
    m_backButton = new CPushButtonFocus(buttons);
    m_backButton->setObjectName(QStringLiteral("m_backButton"));
    buttonsLayout->addWidget(m_backButton);
    buttonsLayout->addSpacing(10);
    m_nextButton = new CPushButtonFocus(buttons);
    m_nextButton->setObjectName(QStringLiteral("m_nextButton"));
    m_nextButton->setProperty("type", QStringLiteral("primary_btn"));
    buttonsLayout->addWidget(m_nextButton);
    pageArea->addWidget(buttons);
    row->addLayout(pageArea, 3);
    layout->addLayout(row);

    setObjectName(QStringLiteral("WelcomeDialog"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setStyleSheet(QeltoWidgets::StyleSheet());

    m_languagePage = new LanguageDialog(this);
    m_eulaPage = new EULADialog(eulaPath, this, false);
    m_readyPage = new ReadyDialog(this);
    m_stackedWidget->addWidget(m_languagePage);
    m_stackedWidget->addWidget(m_eulaPage);
    m_stackedWidget->addWidget(m_readyPage);
    retranslate();

    connect(m_nextButton, &QPushButton::clicked, this, &WelcomeDialog::showNextDialog);
    connect(m_backButton, &QPushButton::clicked, this, &WelcomeDialog::showPreviousDialog);
    connect(m_languagePage, &LanguageDialog::exitClicked, this, &QDialog::reject);
    connect(m_languagePage, &LanguageDialog::enterPressed, this, &WelcomeDialog::showNextDialog);
    connect(m_eulaPage, &EULADialog::exitClicked, this, &QDialog::reject);
    connect(m_eulaPage, &EULADialog::enterPressed, this, &WelcomeDialog::showNextDialog);
    connect(m_readyPage, &ReadyDialog::exitClicked, this, &QDialog::reject);
    connect(m_readyPage, &ReadyDialog::enterPressed, this, &WelcomeDialog::showNextDialog);

    if (WEQConfigurationModule::IsEulaAccepted()) {
        m_eulaPage->setAccepted();
        showPage(m_readyPage);
    } else {
        showPage(m_languagePage);
    }
}

WelcomeDialog::~WelcomeDialog() = default;

void WelcomeDialog::retranslate()
{
    setWindowTitle(tr("Qelto Agent - Welcome"));
    m_languageLabel->setText(tr("Language"));
    m_licenseAgreementLabel->setText(tr("End User License Agreement"));
    m_readyLabel->setText(tr("Ready"));
    m_backButton->setText(tr("Back"));
    m_backButton->setAccessibleName(tr("Back"));
    const QString next = m_stackedWidget->currentWidget() == m_readyPage ? tr("Launch") : tr("Next");
    m_nextButton->setText(next);
    m_nextButton->setAccessibleName(next);
}

void WelcomeDialog::showPage(QWidget* page)
{
    m_stackedWidget->setCurrentWidget(page);
    m_backButton->setEnabled(page != m_languagePage);
    m_backButton->setVisible(page != m_languagePage);
    m_nextButton->setEnabled(page != m_eulaPage || m_eulaPage->isAccepted());
    for (QLabel* label : {m_languageLabel, m_licenseAgreementLabel, m_readyLabel})
        label->setProperty("name", QStringLiteral("WelcomeBackgroundGray"));
    QLabel* current = page == m_languagePage ? m_languageLabel
                      : page == m_eulaPage   ? m_licenseAgreementLabel
                                             : m_readyLabel;
    current->setProperty("name", QStringLiteral("WelcomeBackgroundBlue"));
    retranslate();
    Repolish(this);
}

void WelcomeDialog::enableNextButton(bool on)
{
    m_nextButton->setEnabled(on);
}

void WelcomeDialog::showNextDialog()
{
    if (!m_nextButton->isEnabled())
        return;
    QWidget* page = m_stackedWidget->currentWidget();
    if (page == m_languagePage) {
        // An exception must not leave through the event loop: the wizard
        // ends and its runner reports the error.
        try {
            applyLanguage(m_languagePage->selectedLanguage());
        } catch (const weq_error& error) {
            WEQ_TRACE().SetLevel(3) << "The language's licence agreement cannot be shown: " << error.what();
            m_failure = std::current_exception();
            reject();
            return;
        }
        showPage(m_eulaPage);
    } else if (page == m_eulaPage) {
        showPage(m_readyPage);
        WEQConfigurationModule::SetEulaAccepted();
    } else {
        WEQConfigurationModule::SetFirstStart(false);
        accept();
    }
}

void WelcomeDialog::showPreviousDialog()
{
    QWidget* page = m_stackedWidget->currentWidget();
    if (page == m_eulaPage)
        showPage(m_languagePage);
    else if (page == m_readyPage)
        showPage(m_eulaPage);
}

void WelcomeDialog::applyLanguage(const QString& tag)
{
    auto* translator = new QTranslator(qApp);
    if (translator->load(QStringLiteral("Agent_%1.qm").arg(tag), WEQConfigurationModule::MessagesFolder()))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
    retranslate();
    m_languagePage->retranslate();
    m_eulaPage->retranslate();
    m_readyPage->retranslate();
    m_eulaPage->loadText(WEQConfigurationModule::GetEulaFilePath(tag));
    WEQConfigurationModule::SetLanguage(tag);
}

void WelcomeDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        QDialog::keyPressEvent(event);
        return;
    }
    if (!m_backButton->hasFocus() && m_nextButton->isEnabled())
        showNextDialog();
}
