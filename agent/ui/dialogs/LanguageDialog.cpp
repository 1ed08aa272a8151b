#include "agent/ui/dialogs/LanguageDialog.h"

#include "agent/settings/Language.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

LanguageDialog::LanguageDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("LanguageDialog"));
    resize(484, 350);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(16);
    layout->setContentsMargins(9, 9, layout->contentsMargins().right(), layout->contentsMargins().bottom());
    m_topic = new QLabel(this);
    m_topic->setObjectName(QStringLiteral("WelcomeTopic"));
    m_topic->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_topic->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    layout->addWidget(m_topic);
    auto* inner = new QVBoxLayout;
    inner->setObjectName(QStringLiteral("verticalLayout_2"));
    inner->setSizeConstraint(QLayout::SetMaximumSize);
    inner->setContentsMargins(0, 0, 0, 0);
    auto* pad = new QWidget(this);
    pad->setObjectName(QStringLiteral("whitePad"));
    auto* row = new QHBoxLayout(pad);
    row->setObjectName(QStringLiteral("horizontalLayout_2"));
    m_comboLabel = new QLabel(pad);
    m_comboLabel->setObjectName(QStringLiteral("ComboBoxLabel"));
    m_comboLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    row->addWidget(m_comboLabel);
    m_languageComboBox = new QComboBox(pad);
    m_languageComboBox->setObjectName(QStringLiteral("m_languageComboBox"));
    row->addWidget(m_languageComboBox, 0, Qt::AlignVCenter);
    inner->addWidget(pad);
    layout->addLayout(inner);
    layout->addStretch();
    retranslate();
    buildLanguageList();
}

QString LanguageDialog::displayName(const QString& tag)
{
    return WEQConfigurationModule::LanguageDisplayName(tag);
}

void LanguageDialog::buildLanguageList()
{
    for (const auto& language : WEQConfigurationModule::OfferedLanguages()) {
        m_tags << language.first;
        m_names << language.second;
    }
    for (int i = 0; i < m_tags.size(); ++i)
        m_languageComboBox->addItem(m_names[i], m_tags[i]);
    m_languageComboBox->setAccessibleDescription(m_names.join(QStringLiteral("; ")));

    QString wanted = WEQConfigurationModule::GetStoredLanguage();
    if (wanted.isEmpty())
        wanted = WEQConfigurationModule::GetSystemLanguageTag();
    int index = m_tags.indexOf(wanted);
    if (index < 0)
        index = m_tags.indexOf(QStringLiteral("en_US"));
    m_languageComboBox->setCurrentIndex(index);
}

QString LanguageDialog::selectedLanguage() const
{
    return m_languageComboBox->currentData().toString();
}

void LanguageDialog::retranslate()
{
    m_topic->setText(tr("Setup"));
    m_comboLabel->setText(tr("Language"));
}

void LanguageDialog::reject()
{
    emit exitClicked();
}

void LanguageDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        emit enterPressed();
    else
        QDialog::keyPressEvent(event);
}
