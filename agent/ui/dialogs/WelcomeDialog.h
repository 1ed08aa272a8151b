#pragma once
// The first-run wizard: language, licence agreement, ready. It stores the
// chosen language, the acceptance of the agreement and the end of the
// first launch in the start-up file; exec() accepts after Launch and
// rejects for every other way out. GUI thread only.
#include <QDialog>

#include <exception>

class CPushButtonFocus;
class EULADialog;
class LanguageDialog;
class QLabel;
class QStackedWidget;
class ReadyDialog;

class WelcomeDialog : public QDialog {
    Q_OBJECT
public:
    // The agreement file of the current language. Throws weq_error "EULA
    // file cannot be opened" when it cannot be read.
    explicit WelcomeDialog(const QString& eulaPath, QWidget* parent = nullptr);
    ~WelcomeDialog() override;

    // Installs the language's translation, retranslates the wizard, loads
    // the language's agreement and stores the tag.
    void applyLanguage(const QString& tag);

    // The error that ended the wizard (a language's agreement that cannot be
    // read); null when none. The wizard is then rejected.
    std::exception_ptr failure() const { return m_failure; }

public slots:
    void enableNextButton(bool on);
    void showNextDialog();
    void showPreviousDialog();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void retranslate();
    void showPage(QWidget* page);

    QStackedWidget* m_stackedWidget;
    QLabel* m_languageLabel;
    QLabel* m_licenseAgreementLabel;
    QLabel* m_readyLabel;
    CPushButtonFocus* m_backButton;
    CPushButtonFocus* m_nextButton;
    LanguageDialog* m_languagePage;
    EULADialog* m_eulaPage;
    ReadyDialog* m_readyPage;
    std::exception_ptr m_failure;
};
