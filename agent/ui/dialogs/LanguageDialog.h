#pragma once
// The first-run wizard's language page: one entry per translation file
// "Agent_<tag>.qm" of the installation's translations folder, shown as
// "<language> - <country>", with the stored (else the system's) language
// preselected, else "en_US", else none. GUI thread only.
#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;

class LanguageDialog : public QDialog {
    Q_OBJECT
public:
    explicit LanguageDialog(QWidget* parent);

    // The tag of the selected entry; empty when none is selected.
    QString selectedLanguage() const;
    void retranslate();

    // "<language> - <country>" of a tag, in English.
    static QString displayName(const QString& tag);

signals:
    void exitClicked();
    void enterPressed();

public slots:
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildLanguageList();

    QLabel* m_topic;
    QLabel* m_comboLabel;
    QComboBox* m_languageComboBox;
    QStringList m_names;
    QStringList m_tags;
};
