#include "EULAFrame.h"

#include "FrameParts.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/Language.h"
#include "agent/settings/SettingString.h"
#include "agent/ui/dialogs/EULAWindow.h"
#include "agent/widgets/FocusButtons.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

constexpr int32_t kInterfaceLanguage = 769;

} // namespace

EULAFrame::EULAFrame(QWidget* parent)
    : CustomConfigFrame(parent), m_pEULALabel(new QLabel(tr("End User License Agreement"), this)),
      m_pViewButton(new CPushButtonFocus(tr("View"), this))
{
    m_pEULALabel->setObjectName("m_pEULALabel");
    m_pEULALabel->setProperty("name", "ConfigDialog_FrameMainText");
    m_pEULALabel->setWordWrap(true);
    m_pViewButton->setObjectName("m_pViewButton");
    m_pViewButton->setFocusPolicy(Qt::StrongFocus);
    setMinimumWidth(520);
    setMaximumWidth(800);
    resize(520, 59);
    auto* layout = new QHBoxLayout(this);
    ConfigFrameParts::SetFrameMargins(*layout);
    layout->addWidget(m_pEULALabel, 1);
    layout->addWidget(m_pViewButton);
    connect(m_pViewButton, &QPushButton::clicked, this, &EULAFrame::onViewButtonClicked);
}

EULAFrame::~EULAFrame()
{
    onEULAWindowFinished(0);
}

bool EULAFrame::matchesSearch(const QString& text) const
{
    return m_pEULALabel->text().contains(text, Qt::CaseInsensitive);
}

void EULAFrame::onViewButtonClicked()
{
    WEQ_TRACE() << "Enter";
    if (m_eulaWindow) {
        WEQ_TRACE() << "EULA window is already opened, activate now";
        m_eulaWindow->activateWindow();
        m_eulaWindow->raise();
        return;
    }
    QString language;
    WEQConfigurationModule::GetSettingString(kInterfaceLanguage, language);
    if (language.isEmpty())
        language = WEQConfigurationModule::GetSystemLanguageTag();
    // Null when the text cannot be read: an error box says so instead.
    m_eulaWindow = EULAWindow::openViewer(WEQConfigurationModule::GetEulaFilePath(language), this);
    if (m_eulaWindow)
        connect(m_eulaWindow, &QDialog::finished, this, &EULAFrame::onEULAWindowFinished);
}

void EULAFrame::onEULAWindowFinished(int result)
{
    WEQ_TRACE() << "Enter, result = " << result;
    if (!m_eulaWindow)
        return;
    m_eulaWindow->disconnect();
    m_eulaWindow->deleteLater();
    m_eulaWindow = nullptr;
}
