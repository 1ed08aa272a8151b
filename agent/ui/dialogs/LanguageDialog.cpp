#include "agent/ui/dialogs/LanguageDialog.h"

#include "agent/settings/DataFolder.h"
#include "agent/settings/Language.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

// "UnitedKingdom" -> "United Kingdom"; "United States" stays as it is.
QString SpacedCountry(const QString& name)
{
    QString spaced;
    for (int i = 0; i < name.size(); ++i) {
        if (i > 0 && name[i].isUpper() && name[i - 1] != ' ')
            spaced += ' ';
        spaced += name[i];
    }
    return spaced;
}

} // namespace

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
    const QLocale locale(tag);
    return QLocale::languageToString(locale.language()) + QStringLiteral(" - ") +
           SpacedCountry(QLocale::countryToString(locale.country()));
}

void LanguageDialog::buildLanguageList()
{
    static const QRegularExpression kFileName(QStringLiteral("^Agent_(.*)\\.qm$"));
    const QDir folder(WEQConfigurationModule::MessagesFolder());
    const QStringList files = folder.entryList({QStringLiteral("*.qm")}, QDir::NoFilter, QDir::Name | QDir::IgnoreCase);
    for (const QString& file : files) {
        const QRegularExpressionMatch match = kFileName.match(file);
        if (!match.hasMatch())
            continue;
        m_tags << match.captured(1);
        m_names << displayName(match.captured(1));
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
