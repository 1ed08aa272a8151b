// The reason-code page over the control layer's model: Add, Edit, the
// Delete button's conditions, deletion, the default code's lock and the
// local configuration's unlock; nothing reaches agent.db before a save.
#include "ListPagesTesting.h"

#include "agent/ui/base/LockManager.h"
#include "agent/ui/callviews/models/ReasonCodesTableModel.h"
#include "agent/ui/config/ReasonCodesConfigDialog.h"

#include "agent/ui/config/CustomDelegate.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

const QString kPage = "ConfigurationDialog_ReasonCodesTab";
constexpr int kAux = 0;

class ReasonCodesPageTest : public ListPagesTest {
protected:
    void SetUp() override
    {
        ListPagesTest::SetUp();
        model = layers.bridge->getReasonCodesModel();
        ASSERT_NE(model, nullptr);
    }
    std::unique_ptr<ReasonCodesConfigDialog> Open(int signInType = 0)
    {
        auto page = std::make_unique<ReasonCodesConfigDialog>(&locks, nullptr);
        page->setSignInType(signInType);
        page->setReasonCodeType(kAux);
        table = page->findChild<QTableView*>(kPage + "_TableView");
        deleteButton = page->findChild<QPushButton*>(kPage + "_DeleteReasonCodeButton");
        addButton = page->findChild<QPushButton*>(kPage + "_AddReasonCodeButton");
        EXPECT_TRUE(table && deleteButton && addButton);
        return page;
    }
    // The shown row of the code.
    int Row(const QString& code) const
    {
        for (int row = 0; row < table->model()->rowCount(); ++row)
            if (table->model()->index(row, 3).data().toString() == code)
                return row;
        return -1;
    }
    void Select(std::initializer_list<const char*> codes)
    {
        table->clearSelection();
        for (const char* code : codes)
            table->selectionModel()->select(table->model()->index(Row(code), 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    void Check(const char* code, bool checked)
    {
        const QModelIndex shown = table->model()->index(Row(code), 0);
        table->model()->setData(shown, checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    }
    QStringList Codes() const
    {
        QStringList codes;
        for (int row = 0; row < table->model()->rowCount(); ++row)
            codes << table->model()->index(row, 3).data().toString();
        return codes;
    }
    int Flags(const QString& code) const
    {
        return table->model()->index(Row(code), 0).data(ReasonCodesTableModel::kReadOnlyRole).toInt();
    }

    CLockManager locks;
    ReasonCodesTableModel* model = nullptr;
    QTableView* table = nullptr;
    QPushButton* deleteButton = nullptr;
    QPushButton* addButton = nullptr;
};

TEST_F(ReasonCodesPageTest, AddAppendsTheNextFreeCodeOfTheShownType)
{
    auto page = Open();
    EXPECT_EQ(Codes(), QStringList{"0"}) << "the default code the control layer made";
    EXPECT_EQ(table->model()->headerData(3, Qt::Horizontal).toString(), "Reason Code");
    EXPECT_EQ(Flags("0"), 6);
    addButton->click();
    addButton->click();
    EXPECT_EQ(Codes(), (QStringList{"0", "2", "3"}));
    EXPECT_EQ(table->model()->index(Row("3"), 4).data().toString(), "Aux 3");
    EXPECT_EQ(Flags("3"), 3);
    page->setReasonCodeType(2);
    EXPECT_EQ(Codes(), QStringList{"0"}) << "call-work codes apart";
    EXPECT_THROW(page->setReasonCodeType(3), std::runtime_error);
    EXPECT_EQ(Codes(), QStringList{"0"});
}

// Each page shows the codes of its own type, whichever type was shown
// before.
TEST_F(ReasonCodesPageTest, EachTypeShowsOnlyItsOwnCodes)
{
    ExecuteStored("INSERT INTO ReasonCodes (type, value, description, readOnly) VALUES (1, '7', 'Shift over', 3), "
                  "(2, '8', 'Wrap-up', 3), (0, '5', 'Break', 3);");
    layers.control->loadReasonCodes();
    auto page = Open();
    const struct {
        int type;
        QStringList codes;
    } cases[] = {{0, {"0", "5"}}, {1, {"0", "7"}}, {2, {"0", "8"}}, {0, {"0", "5"}}};
    for (const auto& c : cases) {
        page->setReasonCodeType(c.type);
        EXPECT_EQ(Codes(), c.codes) << c.type;
    }
}

TEST_F(ReasonCodesPageTest, TheDeleteButtonIsOnlyOnForWhatMayGo)
{
    auto page = Open();
    Select({"0"});
    EXPECT_FALSE(deleteButton->isEnabled()) << "a single code is never deleted";
    addButton->click();
    addButton->click();
    const struct {
        std::initializer_list<const char*> selected;
        std::initializer_list<const char*> checked;
        bool enabled;
    } cases[] = {
        {{"0"}, {}, false},      // the default alone, nothing checked
        {{"2"}, {}, true},       // a code the agent added
        {{"0", "2"}, {}, false}, // the default among the selection
        {{}, {"0"}, false},      // the default as the only checked row
        {{}, {"2"}, true},       // one added code checked
        {{}, {"0", "2"}, true},  // two checked: the deletion keeps the default
        {{}, {"2", "3"}, true},
    };
    for (const auto& sample : cases) {
        for (const char* code : {"0", "2", "3"})
            Check(code, false);
        table->clearSelection();
        for (const char* code : sample.checked)
            Check(code, true);
        if (sample.selected.size())
            Select(sample.selected);
        EXPECT_EQ(deleteButton->isEnabled(), sample.enabled)
            << sample.selected.size() << " selected, " << sample.checked.size() << " checked";
    }
    locks.onPRVDisabledContolAdded({kPage + "_DeleteReasonCodeButton"});
    Select({"2"});
    EXPECT_FALSE(deleteButton->isEnabled()) << "locked by name";
}

TEST_F(ReasonCodesPageTest, DeletingRemovesTheCheckedRowsAndKeepsTheDefault)
{
    auto page = Open();
    for (int i = 0; i < 3; ++i)
        addButton->click();
    Check("0", true);
    Check("3", true);
    Select({"2"});
    deleteButton->click();
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(Codes(), (QStringList{"0", "2", "4"})) << "the checked code went, the selected one stayed";
    Select({"2", "4"});
    deleteButton->click();
    EXPECT_EQ(Codes(), QStringList{"0"});
    EXPECT_TRUE(model->getCheckedRows().isEmpty());
}

TEST_F(ReasonCodesPageTest, EditOpensBothEditorsUntilAnotherRowIsChosenAndEmptyTextsAreDropped)
{
    auto page = Open();
    addButton->click();
    addButton->click();
    Select({"2"});
    table->setCurrentIndex(table->model()->index(Row("2"), 3));
    page->findChild<QAction*>("ActEditReasonCode")->trigger();
    const QModelIndex code = table->model()->index(Row("2"), 3);
    const QModelIndex description = table->model()->index(Row("2"), 4);
    EXPECT_TRUE(table->isPersistentEditorOpen(code));
    EXPECT_TRUE(table->isPersistentEditorOpen(description));

    auto* delegate = qobject_cast<CustomDelegate*>(table->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    emit delegate->updateModelData(description, QString());
    EXPECT_EQ(description.data().toString(), "Aux 2") << "an empty description is dropped";
    emit delegate->updateModelData(description, QString("Lunch"));
    EXPECT_EQ(table->model()->index(Row("2"), 4).data().toString(), "Lunch");

    Select({"3"});
    EXPECT_FALSE(table->isPersistentEditorOpen(table->model()->index(Row("2"), 3)));
    EXPECT_FALSE(table->isPersistentEditorOpen(table->model()->index(Row("2"), 4)));
}

TEST_F(ReasonCodesPageTest, TheDefaultMovesWithinItsTypeAndTheLocalConfigurationUnlocksEveryCode)
{
    auto page = Open();
    addButton->click();
    Select({"2"});
    auto* delegate = qobject_cast<CustomDelegate*>(table->itemDelegate());
    const QModelIndex defaultCell = table->model()->index(Row("2"), 2);
    emit delegate->updateModelData(defaultCell, Flags("2") | ReasonCodesTableModel::kDefault);
    EXPECT_EQ(Flags("2"), 7);
    EXPECT_EQ(Flags("0"), 2) << "the previous default of the type";
    page->setReasonCodeType(1);
    EXPECT_EQ(Flags("0"), 6) << "the sign-out default stays";

    auto local = Open(3);
    local->setReasonCodeType(1);
    EXPECT_EQ(Flags("0"), 7) << "removable and editable with the local configuration";
}

TEST_F(ReasonCodesPageTest, TheRowMenuHidesDeleteOnTheDefaultAndEditForSeveralRows)
{
    auto page = Open();
    addButton->click();
    auto* edit = page->findChild<QAction*>("ActEditReasonCode");
    auto* remove = page->findChild<QAction*>("ActDeleteReasonCode");
    auto* menu = page->findChild<QMenu*>();
    const struct {
        std::initializer_list<const char*> selected;
        const char* current;
        bool edit;
        bool remove;
    } cases[] = {{{"2"}, "2", true, true}, {{"0"}, "0", true, false}, {{"0", "2"}, "2", false, true}};
    for (const auto& sample : cases) {
        Select(sample.selected);
        table->selectionModel()->setCurrentIndex(table->model()->index(Row(sample.current), 5),
                                                 QItemSelectionModel::NoUpdate);
        page->handlePressOnIcon(false, QPoint(10, 10), ReasonCodesFields::Menu);
        EXPECT_EQ(edit->isVisible(), sample.edit) << sample.current;
        EXPECT_EQ(remove->isVisible(), sample.remove) << sample.current;
        EXPECT_EQ(menu->pos(), QPoint(10, 10));
        menu->hide();
    }
}

TEST_F(ReasonCodesPageTest, ADoubleClickEditsNoTextButMakesTheDefault)
{
    auto page = Open();
    addButton->click();
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    const auto doubleClick = [this](int column) {
        const QRect cell = table->visualRect(table->model()->index(Row("2"), column));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    };
    doubleClick(3);
    EXPECT_EQ(table->viewport()->findChild<QLineEdit*>(), nullptr) << "the code opens only through Edit";
    doubleClick(2);
    EXPECT_EQ(Flags("2"), 7);
    EXPECT_EQ(Flags("0"), 2);
}

TEST_F(ReasonCodesPageTest, ThePageLeavesNoCheckMarkInTheSharedModel)
{
    {
        auto page = Open();
        addButton->click();
        Check("2", true);
        ASSERT_EQ(model->getCheckedRows().size(), 1);
    }
    EXPECT_TRUE(model->getCheckedRows().isEmpty());
}

} // namespace
