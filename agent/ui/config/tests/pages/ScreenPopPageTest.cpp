// The screen-pop page over the screen-pop controller's model: a new rule in
// the editing frame, the holders of URL and program, the frame's enabling
// rules, the check before a save, read-only rules and the device-services
// lock.
#include "ListPagesTesting.h"

#include "agent/ui/base/LockManager.h"
#include "agent/ui/callviews/models/AbstractMappedTableModel.h"
#include "agent/ui/config/ComboBoxFrame.h"
#include "agent/ui/config/CustomConfigFrame.h"
#include "agent/ui/config/HeaderFrame.h"
#include "agent/ui/config/ScreenPopConfigDialog.h"
#include "agent/ui/config/ScreenPopDelegate.h"
#include "agent/widgets/CheckboxHeaderView.h"

#include <QKeyEvent>

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTableView>

namespace {

// Common start of the object names of the editing frame's parts; a suffix such as "Url", "Type" or
// "Header" completes one.
const QString kItem = "ConfigurationDialog_SettingsTab_ScreenPopSettings_";

// Whether a label of the widget shows the text (behind its direction mark).
bool Shows(const QWidget& widget, const QString& text)
{
    // The search goes through the whole child tree and counts hidden labels too. The mark U+200E
    // is removed before comparing, and the rest must equal the text exactly, so a longer label
    // that merely contains it does not count.
    for (const QLabel* label : widget.findChildren<QLabel*>())
        if (label->text().remove(QChar(0x200E)) == text)
            return true;
    return false;
}

// Fixture for one page over the model. SetUp fetches the model, so a test can add rules before
// Open builds the page. Open then points table and the two buttons at that page's widgets, and
// Select and the button checks work on these.
class ScreenPopPageTest : public ListPagesTest {
protected:
    void SetUp() override
    {
        ListPagesTest::SetUp();
        model = layers.bridge->GetScreenPopListModel();
    }
    // Does not show the page: a test that checks visibility must call show itself. A second call
    // moves table, addButton and deleteButton to the new page, even while the earlier one still
    // exists.
    std::unique_ptr<ScreenPopConfigDialog> Open(int signInType = 0)
    {
        auto page = std::make_unique<ScreenPopConfigDialog>(&locks, nullptr);
        page->setSignInType(signInType);
        table = page->findChild<QTableView*>("m_pScreenPopTableView");
        addButton = page->findChild<QPushButton*>("m_pScreenPopAddBtn");
        deleteButton = page->findChild<QPushButton*>("m_pScreenPopRemoveBtn");
        EXPECT_TRUE(table && addButton && deleteButton);
        return page;
    }
    // Finds a part of the editing frame by its suffix; a missing one is reported with that suffix.
    CustomConfigFrame* Item(const ScreenPopConfigDialog& page, const char* suffix) const
    {
        auto* item = page.findChild<CustomConfigFrame*>(kItem + suffix);
        EXPECT_NE(item, nullptr) << suffix;
        return item;
    }
    // Reads the stored record instead of the widgets, so a check through it proves that an edit
    // reached the model. The row must exist.
    QVariant Field(int row, const char* key) const { return model->records().at(row).value(key); }
    // A rule as a device-services configuration or an earlier save left it.
    void AddRule(const QString& name, bool readOnly)
    {
        layers.bridge->AddScreenPop(MappedRecord{{"name", name},
                                                 {"url", "http://127.0.0.1/" + name},
                                                 {"params", ""},
                                                 {"trigger", 1},
                                                 {"triggerOnlyForKXZ", false},
                                                 {"kxz", ""},
                                                 {"readOnly", readOnly},
                                                 {"type", 2}});
    }
    void Select(int row) { table->selectRow(row); }
    // Relies on the first radio button in the page's child tree being the one that leads back to
    // the table.
    void Back(const ScreenPopConfigDialog& page) { page.findChild<QRadioButton*>()->click(); }

    // The pages get a pointer to this. As a fixture member it outlives them, since each is a local
    // of a test body.
    CLockManager locks;
    AbstractMappedTableModel* model = nullptr;
    QTableView* table = nullptr;
    QPushButton* addButton = nullptr;
    QPushButton* deleteButton = nullptr;
};

TEST_F(ScreenPopPageTest, ANewRuleOpensInTheFrameAndNeedsItsURLBeforeASave)
{
    auto page = Open();
    // isVisible is true only when the ancestors are shown as well; without this the later check
    // that the table is visible again would fail.
    page->show();
    addButton->click();
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_TRUE(page->findChild<QScrollArea*>("ScreenPopEditScrollArea")->isVisible());
    EXPECT_FALSE(table->isVisible());
    EXPECT_TRUE(Shows(*page->findChild<HeaderFrame*>(kItem + "Header"), "New Rule - Editing"));
    EXPECT_EQ(Item(*page, "Type")->getValue().toInt(), 2);
    EXPECT_TRUE(Item(*page, "Url")->isEnabled());
    EXPECT_EQ(Item(*page, "Url")->getValue().toString(), "") << "its holder, not the \"http://\" of its url";
    EXPECT_FALSE(Item(*page, "Application")->isEnabled());
    EXPECT_TRUE(Shows(*Item(*page, "Application"), "Applicable for Application type only"));

    Back(*page);
    EXPECT_TRUE(table->isVisible());
    EXPECT_EQ(Field(0, "url").toString(), "") << "the empty holder became its url";
    EXPECT_FALSE(page->isScreenPopDataValid());
    // Comparing the whole list also proves that adding the rule and going back reported nothing.
    EXPECT_EQ(errors, QStringList{"Please specify URL for Screen Pop."});
}

TEST_F(ScreenPopPageTest, TheHoldersOfTheKindLeftAreEmptied)
{
    auto page = Open();
    addButton->click();
    auto* url = Item(*page, "Url");
    url->setValue("http://crm.example/");
    // Invoking a signal by name emits it, so the page reacts as to typed text and the model can be
    // checked on the next line.
    QMetaObject::invokeMethod(url, "textEdited", Q_ARG(QString, "http://crm.example/"));
    EXPECT_EQ(Field(0, "urlHolder").toString(), "http://crm.example/");
    auto* type = static_cast<ComboBoxFrame*>(Item(*page, "Type"));
    type->setValue(1);
    EXPECT_EQ(Field(0, "urlHolder").toString(), "");
    EXPECT_EQ(Field(0, "type").toInt(), 1);
    EXPECT_TRUE(Shows(*Item(*page, "Url"), "Applicable for Internal or External browser types only"));
    auto* application = Item(*page, "Application");
    application->setValue("/usr/bin/true");
    QMetaObject::invokeMethod(application, "filePathChanged", Q_ARG(QString, "/usr/bin/true"));
    EXPECT_EQ(Field(0, "applicationPathHolder").toString(), "/usr/bin/true");
    type->setValue(2);
    EXPECT_EQ(Field(0, "applicationPathHolder").toString(), "");
    EXPECT_EQ(Item(*page, "Url")->getValue().toString(), "") << "the emptied holder shows empty";
}

TEST_F(ScreenPopPageTest, CompletingByTheApplicationIsOnlyForTransfersAndConferences)
{
    auto page = Open();
    addButton->click();
    for (int trigger = 1; trigger <= 8; ++trigger) {
        // Here setValue alone is enough to reach the model, as the trigger check below shows; no
        // signal is raised by hand.
        Item(*page, "Trigger")->setValue(trigger);
        EXPECT_EQ(Item(*page, "ThirdPartyComplete")->isEnabled(), trigger == 7 || trigger == 8) << trigger;
        EXPECT_EQ(Field(0, "trigger").toInt(), trigger);
    }
}

TEST_F(ScreenPopPageTest, ARuleForACDCallsOnlyNeedsItsKXZ)
{
    auto page = Open();
    addButton->click();
    auto* url = Item(*page, "Url");
    // The rule gets its URL first, so that the missing KXZ is the only thing left for the check to
    // report.
    QMetaObject::invokeMethod(url, "textEdited", Q_ARG(QString, "http://crm.example/"));
    EXPECT_FALSE(Item(*page, "KXZ")->isEnabled()) << "while the rule is for every call";
    Item(*page, "TriggerIfKXZ")->setValue(true);
    EXPECT_TRUE(Item(*page, "KXZ")->isEnabled());
    EXPECT_FALSE(page->isScreenPopDataValid());
    EXPECT_EQ(errors, QStringList{"Please specify KXZ for Screen Pop."});
    QMetaObject::invokeMethod(Item(*page, "KXZ"), "textEdited", Q_ARG(QString, "sales"));
    // The list still holds the message of the failed check, which would make the last expectation
    // fail.
    errors.clear();
    EXPECT_TRUE(page->isScreenPopDataValid());
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(ScreenPopPageTest, ShowingARuleWritesNothingIntoAnotherRule)
{
    // These values differ from those AddRule gives the second rule (trigger 7 against 1, KXZ
    // "sales" against none), so that a value written into the wrong row shows up.
    layers.bridge->AddScreenPop(MappedRecord{{"name", "Sales"},
                                             {"url", "http://crm/"},
                                             {"trigger", 7},
                                             {"triggerOnlyForKXZ", true},
                                             {"kxz", "sales"},
                                             {"thirdpartyComplete", true},
                                             {"readOnly", false},
                                             {"type", 2}});
    AddRule("Other", false);
    // A copy taken before the page exists, so it holds the rule as no widget has touched it.
    const MappedRecord other = model->records().at(1);
    auto page = Open();
    // The second row is current when the frame fills with the first. If filling the frame wrote
    // its values back to the current row, "Other" would change, for example its trigger from 1 to
    // 7.
    table->setCurrentIndex(model->index(1, 1));
    // The header's box selects every rule; the frame shows the first one.
    table->findChild<CheckboxHeaderView*>()->setChecked(true);
    QMetaObject::invokeMethod(page.get(), "onHeaderCheckboxClicked", Q_ARG(bool, true));
    EXPECT_EQ(Item(*page, "RuleName")->getValue().toString(), "Sales");
    for (const char* key : {"triggerOnlyForKXZ", "thirdpartyComplete", "trigger", "kxz", "url"})
        EXPECT_EQ(Field(1, key), other.value(key)) << key;
}

TEST_F(ScreenPopPageTest, AReadOnlyRuleVetoesDeleteAndSurvivesADeletion)
{
    AddRule("Kept", true);
    AddRule("Mine", false);
    auto page = Open();
    int presses = 0;
    auto* delegate = page->findChild<ScreenPopDelegate*>();
    ASSERT_NE(delegate, nullptr);
    QObject::connect(delegate, &ScreenPopDelegate::pressOnIcon, [&presses] { ++presses; });
    for (int row : {0, 1}) {
        QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
        QStyleOptionViewItem option;
        option.rect = table->visualRect(model->index(row, 12));
        // The call goes through the base class because editorEvent is public there, while Qt's
        // styled delegate declares it protected; being virtual, it still reaches the delegate's
        // own version.
        static_cast<QAbstractItemDelegate*>(delegate)->editorEvent(&space, model, option, model->index(row, 12));
    }
    EXPECT_EQ(presses, 1) << "the menu of the rule that is not read-only";
    Select(0);
    EXPECT_FALSE(deleteButton->isEnabled());
    Select(1);
    EXPECT_TRUE(deleteButton->isEnabled());
    // Ticks both rules, so the deletion is asked for the read-only one too.
    for (int row : {0, 1})
        model->setData(model->index(row, 0), Qt::Checked, Qt::CheckStateRole);
    // click does nothing on a disabled button, so the single question also shows that a ticked
    // read-only rule does not block the deletion; it is just left out of it.
    deleteButton->click();
    ASSERT_EQ(questions.size(), 1);
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(Field(0, "name").toString(), "Kept");
}

TEST_F(ScreenPopPageTest, RulesFromTheDeviceServicesConfigurationLockAddAndDelete)
{
    ScreenPopsFromDeviceServices();
    ASSERT_TRUE(WEQConfigurationModule::AreScreenPopsFromKORP());
    AddRule("Crm", false);
    AddRule("Mine", false);
    auto page = Open(4);
    EXPECT_TRUE(addButton->isEnabled()) << "until the first change";
    Select(1);
    EXPECT_FALSE(addButton->isEnabled());
    EXPECT_FALSE(deleteButton->isEnabled());
    // Ticking a rule is a second way to choose it for deletion, and must not get round the lock
    // either.
    model->setData(model->index(0, 0), Qt::Checked, Qt::CheckStateRole);
    EXPECT_FALSE(deleteButton->isEnabled());
    // This state is static, not part of a page, so it is cleared before the second page is opened.
    WEQConfigurationModule::ClearScreenPopsFromKORP();
    // From here Select and deleteButton refer to this second page. The first one still exists and
    // shares the model and the lock manager with it.
    auto local = Open(0);
    Select(1);
    EXPECT_TRUE(deleteButton->isEnabled()) << "without the lock";
}

} // namespace
