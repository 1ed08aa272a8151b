// The first-run wizard, the agreement windows and the language page on the
// real windows, over an installation folder of the test program's own
// (agreement texts in doc/, translation files made by lrelease in
// messages/): the pages and what they store, the keys, an agreement that
// cannot be read at start-up and from the viewer, and checked screenshots.
#include "agent/ui/dialogs/tests/LoginDialogTesting.h"

#include "agent/settings/DataFolder.h"
#include "agent/settings/Language.h"
#include "agent/settings/StartupFile.h"
#include "agent/ui/dialogs/EULADialog.h"
#include "agent/ui/dialogs/EULAWindow.h"
#include "agent/ui/dialogs/LanguageDialog.h"
#include "agent/ui/dialogs/StartupWindows.h"
#include "agent/ui/dialogs/WelcomeDialog.h"
#include "agent/widgets/WidgetResources.h"
#include "core/base/Errors.h"
#include "testing/TreePaths.h"
#include "testing/qt/LayoutCheck.h"
#include "testing/qt/Screenshot.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTranslator>

#include <functional>

namespace {

using LoginTest::Find;
using LoginTest::OpenErrorText;

QString Doc(const QString& name)
{
    return WEQConfigurationModule::InstallFolder() + "/doc/" + name;
}

// The assertion leaves only this helper, so a failed open is recorded but the calling test runs
// on. The file is closed when the helper returns, which makes the text readable to the next
// statement.
void WriteText(const QString& path, const QString& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(text.toUtf8());
}

// The start-up window being run modally; null when none is shown.
QDialog* ShownStartupWindow()
{
    // Qt also lists hidden top-level widgets, hence the visibility check: a window that was built
    // but not shown does not count.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if ((qobject_cast<WelcomeDialog*>(widget) || qobject_cast<EULAWindow*>(widget)) && widget->isVisible())
            return static_cast<QDialog*>(widget);
    }
    return nullptr;
}

// Rejects the shown start-up window after the bound, should a test's own
// action not end its modal run.
class ModalGuard {
public:
    // The timer needs a running event loop, which the modal run supplies. If the run ends in time,
    // the guard's destruction stops the timer and nothing is rejected.
    ModalGuard()
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [] {
            if (QDialog* window = ShownStartupWindow())
                window->reject();
        });
        // The bound is 20000 ms, that is 20 seconds. A rejected window lets the blocked call
        // return, so the test fails on its expected code instead of hanging.
        m_timer.start(20000);
    }

private:
    QTimer m_timer;
};

// Every test begins as a first launch: no language, no acceptance, an agreement in doc/ and no
// translation files. Whatever else a test needs it adds itself, before it builds the window that
// reads it.
class WelcomeTest : public ::testing::Test {
protected:
    // Some tests call this again inside a loop to get a fresh start per case. It resets settings
    // and folders only; translators and error boxes stay until TearDown.
    void SetUp() override
    {
        QSettings& startup = WEQConfigurationModule::StartupSettings();
        for (const char* key : {"EulaAcceptance", "Language", "FirstStart"})
            startup.remove(QString::fromLatin1(key));
        startup.setValue("FirstStart", true);
        startup.sync();
        // Both folders are emptied before they are made again, because QFile::copy refuses to
        // overwrite: a leftover eula.txt would fail the assertion below.
        QDir(WEQConfigurationModule::InstallFolder() + "/doc").removeRecursively();
        QDir(WEQConfigurationModule::MessagesFolder()).removeRecursively();
        QDir().mkpath(WEQConfigurationModule::InstallFolder() + "/doc");
        QDir().mkpath(WEQConfigurationModule::MessagesFolder());
        ASSERT_TRUE(QFile::copy(QString::fromStdString(TestTree::SourcePath("doc/eula.txt")), Doc("eula.txt")));
    }
    void TearDown() override
    {
        LoginTest::CloseErrorBoxes();
        // The translators are found as children of the application. One left installed would carry
        // over, so that a later test expecting "Language" could read "Sprache".
        for (QTranslator* translator : qApp->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
    // Puts the translation files made from the test's sources into the
    // installation: "Agent_fr_FR.qm", "Agent_de_DE.qm", "foo.qm"; a name
    // may be given as "source=target".
    void Translations(const QStringList& names)
    {
        for (const QString& name : names) {
            // Without '=' both sections give the whole name, so "foo.qm" is copied as "foo.qm".
            // "Agent_de_DE.qm=Agent_en_US.qm" copies the German file under the English name.
            const QString source = name.section('=', 0, 0);
            const QString target = name.section('=', -1);
            ASSERT_TRUE(QFile::copy(QString::fromStdString(TestTree::BuildPath(QELTO_TEST_TRANSLATIONS)) + "/" + source,
                                    WEQConfigurationModule::MessagesFolder() + "/" + target))
                << name.toStdString();
        }
    }
    static QWidget* Page(QDialog& wizard) { return Find<QStackedWidget>(wizard, "m_stackedWidget")->currentWidget(); }
    static QPushButton* Button(QWidget& window, const char* name) { return Find<QPushButton>(window, name); }
};

// Goes through all three pages with one wizard. Acceptance is stored on leaving the agreement
// page, and the first launch ends only with the last click, so the checks before and after each
// step depend on this order.
TEST_F(WelcomeTest, TheWizardStoresLanguageAgreementAndTheEndOfTheFirstLaunch)
{
    Translations({"Agent_fr_FR.qm", "Agent_de_DE.qm", "foo.qm"});
    // The wizard is given the path of eula.txt, yet for the tag de_DE it has to show this
    // neighbour with the DE suffix.
    WriteText(Doc("eula_DE.txt"), "Lizenzvertrag");
    WEQConfigurationModule::SetLanguage("de_DE");
    WelcomeDialog wizard(Doc("eula.txt"));
    wizard.show();
    EXPECT_EQ(wizard.windowTitle(), "Qelto Agent - Welcome");
    EXPECT_EQ(Page(wizard)->objectName(), "LanguageDialog");
    auto* back = Button(wizard, "m_backButton");
    auto* next = Button(wizard, "m_nextButton");
    EXPECT_FALSE(back->isVisible());
    EXPECT_EQ(next->text(), "Next");
    // The "name" property marks the current step: the language label is blue here and gray on the
    // next page, where the licence label turns blue.
    EXPECT_EQ(Find<QLabel>(wizard, "m_languageLabel")->property("name").toString(), "WelcomeBackgroundBlue");
    // The agreement's text is also its accessible name, so assistive tools get the same words as
    // the screen.
    EXPECT_EQ(Find<QTextEdit>(wizard, "m_textEdit")->toPlainText(),
              Find<QTextEdit>(wizard, "m_textEdit")->accessibleName());

    next->click();
    // German is installed: the wizard's own texts follow, the agreement is
    // the German one, and the tag is kept for the next start.
    EXPECT_EQ(Find<QLabel>(wizard, "m_languageLabel")->text(), "Sprache");
    EXPECT_EQ(next->text(), "Weiter");
    EXPECT_EQ(Find<QTextEdit>(wizard, "m_textEdit")->toPlainText(), "Lizenzvertrag");
    EXPECT_EQ(WEQConfigurationModule::GetStoredLanguage(), "de_DE");
    EXPECT_EQ(Page(wizard)->objectName(), "EULADialog");
    EXPECT_EQ(Find<QLabel>(wizard, "m_licenseAgreementLabel")->property("name").toString(), "WelcomeBackgroundBlue");
    EXPECT_EQ(Find<QLabel>(wizard, "m_languageLabel")->property("name").toString(), "WelcomeBackgroundGray");
    EXPECT_FALSE(next->isEnabled());

    auto* agree = Find<QCheckBox>(wizard, "m_checkBox");
    // Return acts as Next, but not past an unticked box: the page has to stay.
    QTest::keyClick(agree, Qt::Key_Return);
    EXPECT_EQ(Page(wizard)->objectName(), "EULADialog");
    agree->setChecked(true);
    EXPECT_TRUE(next->isEnabled());
    agree->setChecked(false);
    EXPECT_FALSE(next->isEnabled());
    agree->setChecked(true);
    // Ticking the box stores nothing by itself; the acceptance is written only when the page is
    // left through Next or Return.
    EXPECT_FALSE(WEQConfigurationModule::IsEulaAccepted());
    QTest::keyClick(agree, Qt::Key_Return);
    EXPECT_EQ(Page(wizard)->objectName(), "ReadyDialog");
    EXPECT_TRUE(WEQConfigurationModule::IsEulaAccepted());
    EXPECT_EQ(next->text(), "Launch");
    EXPECT_TRUE(WEQConfigurationModule::IsFirstLaunch());
    next->click();
    EXPECT_EQ(wizard.result(), QDialog::Accepted);
    EXPECT_FALSE(WEQConfigurationModule::IsFirstLaunch());
}

// The opening page follows from the stored acceptance alone, as no language is set here. Back
// still leads through the earlier pages, and the agreement page comes up already ticked with Next
// enabled.
TEST_F(WelcomeTest, WithTheAgreementAcceptedTheWizardOpensOnTheReadyPage)
{
    WEQConfigurationModule::SetEulaAccepted();
    WelcomeDialog wizard(Doc("eula.txt"));
    wizard.show();
    EXPECT_EQ(Page(wizard)->objectName(), "ReadyDialog");
    EXPECT_TRUE(Button(wizard, "m_nextButton")->isEnabled());
    Button(wizard, "m_backButton")->click();
    EXPECT_EQ(Page(wizard)->objectName(), "EULADialog");
    EXPECT_TRUE(Find<QCheckBox>(wizard, "m_checkBox")->isChecked());
    EXPECT_TRUE(Button(wizard, "m_nextButton")->isEnabled());
    Button(wizard, "m_backButton")->click();
    EXPECT_EQ(Page(wizard)->objectName(), "LanguageDialog");
}

// The setting holds a version string instead of a yes or no, so a non-empty value can still mean
// "not accepted". The wizard is never shown here: its first page is chosen during construction.
TEST_F(WelcomeTest, AnAcceptanceOfAnEarlierVersionDoesNotCount)
{
    WEQConfigurationModule::StartupSettings().setValue("EulaAcceptance", "2019-01");
    EXPECT_FALSE(WEQConfigurationModule::IsEulaAccepted());
    WelcomeDialog wizard(Doc("eula.txt"));
    EXPECT_EQ(Page(wizard)->objectName(), "LanguageDialog");
    // The second argument is the read-only flag; false gives the form with the checkbox and Next,
    // which can store an acceptance.
    EULAWindow window(Doc("eula.txt"), false);
    window.show();
    Find<QCheckBox>(window, "m_checkBox")->setChecked(true);
    Button(window, "m_nextButton")->click();
    EXPECT_EQ(WEQConfigurationModule::StartupSettings().value("EulaAcceptance").toString(), "2020-06");
    EXPECT_TRUE(WEQConfigurationModule::IsEulaAccepted());
}

// The acceptance is stored first so that each wizard opens on its last page, from which Back can
// reach any of the others.
TEST_F(WelcomeTest, EscapeAndReturnInTheWizard)
{
    WEQConfigurationModule::SetEulaAccepted();
    struct Case {
        const char* page;
        const char* focus; // the widget the key goes to
        Qt::Key key;
        bool rejected;
        const char* pageAfter;
    };
    // The fifth row, for example, goes back twice to the language page and sends Return to the
    // combo box, which must open the agreement page without closing the wizard. Escape closes the
    // wizard from the first and last pages but not from the agreement's checkbox.
    const Case cases[] = {
        {"LanguageDialog", "m_languageComboBox", Qt::Key_Escape, true, "LanguageDialog"},
        {"EULADialog", "m_checkBox", Qt::Key_Escape, false, "EULADialog"},
        {"ReadyDialog", "m_readyLabel", Qt::Key_Escape, true, "ReadyDialog"},
        {"ReadyDialog", "m_nextButton", Qt::Key_Escape, true, "ReadyDialog"},
        {"LanguageDialog", "m_languageComboBox", Qt::Key_Return, false, "EULADialog"},
        // The focused Back button takes Return for itself.
        {"ReadyDialog", "m_backButton", Qt::Key_Return, false, "EULADialog"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.page) + " " + c.focus + " " + std::to_string(c.key));
        WelcomeDialog wizard(Doc("eula.txt"));
        wizard.show();
        // From the ready page, two clicks on Back reach the language page, one reaches the
        // agreement and none stays.
        if (QString(c.page) == "LanguageDialog") {
            Button(wizard, "m_backButton")->click();
            Button(wizard, "m_backButton")->click();
        } else if (QString(c.page) == "EULADialog") {
            Button(wizard, "m_backButton")->click();
        }
        ASSERT_EQ(Page(wizard)->objectName(), c.page);
        QWidget* target = wizard.findChild<QWidget*>(c.focus);
        // This label is looked up inside the current page, so that a widget of the same name
        // elsewhere in the wizard cannot be taken for it.
        if (QString(c.focus) == "m_readyLabel")
            target = Page(wizard)->findChild<QWidget*>(c.focus);
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, c.key);
        // The result alone proves nothing, because a QDialog that has not finished also reports 0,
        // which is Rejected. Only together with a hidden window does it show that the key closed
        // the wizard.
        EXPECT_EQ(!wizard.isVisible() && wizard.result() == QDialog::Rejected, c.rejected);
        EXPECT_EQ(Page(wizard)->objectName(), c.pageAfter);
    }
}

// The same key can end differently depending on the widget that gets it, so each row names the
// target as well as the key.
TEST_F(WelcomeTest, EscapeAndReturnInTheAgreementWindows)
{
    // InPage sends the key to the agreement's text, AtWindow to the dialog itself and OnExit to
    // the focused exit button.
    enum Target { InPage, AtWindow, OnExit };
    struct Case {
        bool readOnly;
        bool agreed;
        Target target;
        Qt::Key key;
        // QDialog's own results are 0 for Rejected and 1 for Accepted, so -1 cannot be mistaken
        // for either.
        int outcome; // -1 still open, else the dialog's result
        bool stored;
    };
    // Escape in the text leaves the agreeing form open but closes the read-only one with Accepted,
    // while Escape at the window rejects both. That Accepted stores nothing, so a caller cannot
    // take the result of a read-only window for consent. Only the two rows that send Return with
    // the box ticked, to the text or the window, store it.
    const Case cases[] = {
        {false, false, InPage, Qt::Key_Return, -1, false},
        {false, true, InPage, Qt::Key_Return, QDialog::Accepted, true},
        {false, true, InPage, Qt::Key_Escape, -1, false},
        {false, true, AtWindow, Qt::Key_Return, QDialog::Accepted, true},
        {false, false, AtWindow, Qt::Key_Return, -1, false},
        {false, true, AtWindow, Qt::Key_Escape, QDialog::Rejected, false},
        {false, true, OnExit, Qt::Key_Return, QDialog::Rejected, false},
        {true, false, InPage, Qt::Key_Escape, QDialog::Accepted, false},
        {true, false, InPage, Qt::Key_Return, -1, false},
        {true, false, AtWindow, Qt::Key_Escape, QDialog::Rejected, false},
        {true, false, AtWindow, Qt::Key_Return, QDialog::Rejected, false},
    };
    for (const Case& c : cases) {
        // The loop variable is a reference into the array, so the pointer difference is the row's
        // index, from 0 to 10.
        SCOPED_TRACE(std::to_string(&c - cases));
        // Row 1 stores an acceptance, and without a new start row 2 would find it and fail its
        // check that nothing is stored.
        SetUp();
        EULAWindow window(Doc("eula.txt"), c.readOnly);
        window.show();
        EXPECT_EQ(window.windowTitle(), "Qelto Agent - End User License Agreement");
        auto* agree = Find<QCheckBox>(window, "m_checkBox");
        EXPECT_EQ(agree->isVisible(), !c.readOnly);
        EXPECT_EQ(Button(window, "m_nextButton")->isVisible(), !c.readOnly);
        if (!c.readOnly) {
            EXPECT_FALSE(Button(window, "m_nextButton")->isEnabled());
            if (c.agreed)
                agree->setChecked(true);
            EXPECT_EQ(Button(window, "m_nextButton")->isEnabled(), c.agreed);
        }
        QWidget* target = c.target == AtWindow ? static_cast<QWidget*>(&window)
                          : c.target == OnExit ? static_cast<QWidget*>(Button(window, "m_exitButton"))
                                               : static_cast<QWidget*>(Find<QTextEdit>(window, "m_textEdit"));
        // keyClick delivers to the given widget without moving the focus, so the button is focused
        // explicitly. Return then means Exit, even though the box is ticked.
        if (c.target == OnExit)
            target->setFocus();
        QTest::keyClick(target, c.key);
        if (c.outcome < 0) {
            EXPECT_TRUE(window.isVisible());
        } else {
            EXPECT_FALSE(window.isVisible());
            EXPECT_EQ(window.result(), c.outcome);
        }
        EXPECT_EQ(WEQConfigurationModule::IsEulaAccepted(), c.stored);
    }
}

// Covers both moments of failure: the file vanishing while the wizard is open, and the file being
// absent before any window exists.
TEST_F(WelcomeTest, AnAgreementThatCannotBeReadEndsTheStartUpWithCodeOne)
{
    // The agreement goes missing after the wizard opened: Next ends it.
    Translations({"Agent_fr_FR.qm"});
    WEQConfigurationModule::SetLanguage("fr_FR");
    // A wizard that cannot be built also returns 1, so this flag is what shows that the failure
    // came through the click on Next.
    bool clicked = false;
    // The modal run blocks, so the action is queued beforehand and fires from the run's own event
    // loop once the wizard is shown.
    QTimer::singleShot(0, [&clicked] {
        if (QDialog* wizard = ShownStartupWindow()) {
            QFile::remove(Doc("eula.txt"));
            wizard->findChild<QPushButton*>("m_nextButton")->click();
            clicked = true;
        }
    });
    {
        // A rejection by the guard gives 0 and not 1, so a run that hangs cannot pass for the
        // expected failure.
        const ModalGuard guard;
        EXPECT_EQ(StartupWindows::RunWelcome(""), 1);
    }
    EXPECT_TRUE(clicked);

    // Without it the windows cannot even be built.
    EXPECT_EQ(StartupWindows::RunAgreement("ru_RU"), 1);
    // The agreement removed above is still gone. The run reports this as a return code, while the
    // window's constructor, checked next, lets the exception out.
    EXPECT_EQ(StartupWindows::RunWelcome("ru_RU"), 1);
    EXPECT_THROW(EULAWindow(Doc("missing.txt"), false), weq_error);
}

TEST_F(WelcomeTest, TheStartUpWindowsClosedOrAccepted)
{
    // The accepting run comes last because it stores the acceptance, and SetUp is not repeated
    // between these runs.
    const std::pair<std::function<int()>, int> runs[] = {
        {[] { return StartupWindows::RunWelcome(""); }, 0},
        {[] { return StartupWindows::RunAgreement(""); }, 0},
        {[] { return StartupWindows::RunAgreement(""); }, StartupWindows::kContinue},
    };
    for (const auto& [run, expected] : runs) {
        SCOPED_TRACE(expected);
        // Whether to accept is computed into a capture of its own; a structured binding such as
        // expected cannot be captured directly in C++17.
        QTimer::singleShot(0, [accept = expected == StartupWindows::kContinue] {
            QDialog* modal = ShownStartupWindow();
            if (!modal)
                return;
            if (accept) {
                modal->findChild<QCheckBox*>("m_checkBox")->setChecked(true);
                modal->findChild<QPushButton*>("m_nextButton")->click();
            } else {
                // Escape goes to the window itself, since in the agreement's text it would leave
                // the window open.
                QTest::keyClick(modal, Qt::Key_Escape);
            }
        });
        // Made anew for each run, so every run has the full bound to itself.
        const ModalGuard guard;
        EXPECT_EQ(run(), expected);
    }
}

// Opened from the viewer, a missing file yields null and a message where the constructor would
// throw.
TEST_F(WelcomeTest, TheViewerShowsAnErrorBoxForAMissingAgreement)
{
    QWidget settings;
    EXPECT_EQ(EULAWindow::openViewer(Doc("missing.txt"), &settings), nullptr);
    // The call has already returned while its box is still open, so the box does not block;
    // TearDown closes it.
    EXPECT_EQ(OpenErrorText(), "EULA file cannot be opened");
    EULAWindow* viewer = EULAWindow::openViewer(Doc("eula.txt"), &settings);
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_FALSE(Find<QCheckBox>(*viewer, "m_checkBox")->isVisible());
    delete viewer;
}

// Only names of the form Agent_<tag>.qm become entries, which is why three files give two
// languages.
TEST_F(WelcomeTest, TheLanguageListFollowsTheTranslationFiles)
{
    Translations({"Agent_fr_FR.qm", "Agent_de_DE.qm", "foo.qm"});
    WEQConfigurationModule::SetLanguage("fr_FR");
    QDialog wizard;
    LanguageDialog page(&wizard);
    auto* combo = Find<QComboBox>(page, "m_languageComboBox");
    ASSERT_EQ(combo->count(), 2);
    // German comes before French, so the entries are not sorted by their displayed names; the
    // order agrees with that of the tags, de_DE before fr_FR.
    EXPECT_EQ(combo->itemText(0), "German - Germany");
    EXPECT_EQ(combo->itemText(1), "French - France");
    EXPECT_EQ(combo->itemData(0).toString(), "de_DE");
    EXPECT_EQ(combo->accessibleDescription(), "German - Germany; French - France");
    EXPECT_EQ(page.selectedLanguage(), "fr_FR");
    // The display name comes from the tag alone: no English file is installed in this test.
    EXPECT_EQ(LanguageDialog::displayName("en_US"), "English - United States");
}

// The translations the build installs: English at least, listed and
// chosen on the wizard's first page as a person sees it.
TEST_F(WelcomeTest, TheInstalledTranslationsOfferEnglish)
{
    const QDir installed(QString::fromStdString(TestTree::BuildPath(QELTO_INSTALLED_MESSAGES)));
    const QStringList files = installed.entryList({"Agent_*.qm"}, QDir::Files);
    ASSERT_TRUE(files.contains("Agent_en_US.qm")) << installed.path().toStdString();
    for (const QString& file : files)
        ASSERT_TRUE(QFile::copy(installed.filePath(file), WEQConfigurationModule::MessagesFolder() + "/" + file));
    WEQConfigurationModule::SetLanguage("en_US");
    WelcomeDialog wizard(Doc("eula.txt"));
    auto* combo = Find<QComboBox>(wizard, "m_languageComboBox");
    // Equal counts mean that no installed file was dropped from the list, whichever languages the
    // build provides.
    ASSERT_EQ(combo->count(), files.size());
    EXPECT_EQ(combo->currentText(), "English - United States");
    const QImage shot = QeltoTest::TakeScreenshot(wizard, "welcome-language-installed");
    // The checking helpers return a description of what they find, so an empty string is the pass
    // and a failure prints its reason.
    EXPECT_EQ(QeltoTest::CheckScreenshot(shot, QSize(804, 332), true), "");
    EXPECT_EQ(QeltoTest::LayoutFaults(wizard, shot), "");
    Button(wizard, "m_nextButton")->click();
    EXPECT_EQ(WEQConfigurationModule::GetStoredLanguage(), "en_US");
    // The exact count relies on TearDown having removed the translators of earlier tests.
    EXPECT_EQ(qApp->findChildren<QTranslator*>().size(), 1) << "the English translation is installed";
}

// The fallback goes from the stored tag to English and then to no selection; the first entry is
// not taken merely because it exists.
TEST_F(WelcomeTest, AStoredLanguageWithoutItsFilePreselectsEnglishOrNothing)
{
    WEQConfigurationModule::SetLanguage("it_IT");
    for (const bool english : {true, false}) {
        SCOPED_TRACE(english);
        // Empties the messages folder, or the second pass would still find the English file of the
        // first. It also clears the language, which is therefore set again below.
        SetUp();
        WEQConfigurationModule::SetLanguage("it_IT");
        // The first pass installs en_US and fr_FR, so English is preselected at index 0. The
        // second has de_DE and fr_FR, neither of which fits it_IT or English, so the index is -1.
        // The German content under the English name does not matter, as only the file's name is
        // tested.
        Translations({"Agent_fr_FR.qm", english ? "Agent_de_DE.qm=Agent_en_US.qm" : "Agent_de_DE.qm"});
        QDialog wizard;
        LanguageDialog page(&wizard);
        EXPECT_EQ(page.selectedLanguage(), english ? "en_US" : "");
        EXPECT_EQ(Find<QComboBox>(page, "m_languageComboBox")->currentIndex(), english ? 0 : -1);
    }
}

// An empty list must not trap the user on the first page: Next goes on, installs no translator,
// stores no tag and leaves the built-in English texts in place.
TEST_F(WelcomeTest, WithoutTranslationsNextAppliesAnEmptyTag)
{
    WelcomeDialog wizard(Doc("eula.txt"));
    wizard.show();
    EXPECT_EQ(Find<QComboBox>(wizard, "m_languageComboBox")->count(), 0);
    Button(wizard, "m_nextButton")->click();
    EXPECT_EQ(Page(wizard)->objectName(), "EULADialog");
    EXPECT_TRUE(qApp->findChildren<QTranslator*>().isEmpty());
    EXPECT_TRUE(WEQConfigurationModule::GetStoredLanguage().isEmpty());
    EXPECT_EQ(Find<QLabel>(wizard, "m_languageLabel")->text(), "Language");
    EXPECT_TRUE(Find<QTextEdit>(wizard, "m_textEdit")->toPlainText().startsWith("Qelto Agent - End User License"));
}

// The wizard is photographed and then advanced, so a single instance supplies all three pictures.
TEST_F(WelcomeTest, ScreenshotsOfTheWizardAndTheAgreementWindow)
{
    Translations({"Agent_fr_FR.qm", "Agent_de_DE.qm"});
    WEQConfigurationModule::SetLanguage("de_DE");
    WriteText(Doc("eula_DE.txt"), "Lizenzvertrag");
    WelcomeDialog wizard(Doc("eula.txt"));
    // The names have to stand in the order of the pages, since each picture is filed under the
    // name whose turn it is.
    const char* names[] = {"welcome-language", "welcome-agreement", "welcome-ready"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const QImage shot = QeltoTest::TakeScreenshot(wizard, name);
        EXPECT_EQ(QeltoTest::CheckScreenshot(shot, QSize(804, 332), true), "");
        EXPECT_EQ(QeltoTest::LayoutFaults(wizard, shot), "");
        EXPECT_NE(QeltoTest::FindWidgetWithText(wizard, "Qelto Agent - Welcome"), nullptr);
        // A disabled button ignores click(), so without the tick the wizard would stay here and
        // the third picture would show the agreement again. Ticking after the screenshot keeps the
        // box empty in the picture.
        if (Page(wizard)->objectName() == "EULADialog")
            Find<QCheckBox>(wizard, "m_checkBox")->setChecked(true);
        Button(wizard, "m_nextButton")->click();
    }
    // The wizard has stored the acceptance by now, but the window is opened with read-only off, so
    // it still has to offer the checkbox.
    EULAWindow window(Doc("eula.txt"), false);
    const QImage shot = QeltoTest::TakeScreenshot(window, "agreement-window");
    EXPECT_EQ(QeltoTest::CheckScreenshot(shot, QSize(604, 200), true), "");
    EXPECT_EQ(QeltoTest::LayoutFaults(window, shot), "");
    EXPECT_NE(QeltoTest::FindWidgetWithText(window, "I agree"), nullptr);
}

} // namespace
