// The contact editor: the record it returns, when Save is possible, the
// phone fields' characters and the all-empty error box.
#include "agent/ui/callviews/UpdateContact.h"

#include "agent/widgets/CustomLineEdit.h"
#include "agent/widgets/MessageBoxKinds.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Works the contact editor through its child widgets, found by object name, and checks the record
// and signals that come out. Field returns the line edit inside the editor's custom edit, or null
// when no child has that name. Values go in by typed keys, by setText or as a record through
// setContactData, and getContactData returns them. The finished signal ends an edit, with 1 after
// a save and 0 after a cancel.
QLineEdit* Field(UpdateContact& editor, const char* suffix)
{
    auto* field = editor.findChild<CCustomLineEdit*>(QString("UpdateContactDialog") + suffix);
    return field ? field->lineEdit() : nullptr;
}

QPushButton* Save(UpdateContact& editor)
{
    // findChild compares the object name exactly, so the strings in these tests must stay equal to
    // the names the editor sets.
    return editor.findChild<QPushButton*>("UpdateContactDialog_SaveBtn");
}

TEST(UpdateContact, NewRecordHasExactlyTheEightKeysAndAnEditKeepsTheOthers)
{
    UpdateContact editor;
    QTest::keyClicks(Field(editor, "_ContactFirstNameLineEdit"), "  Ann ");
    QTest::keyClicks(Field(editor, "_ContactWorkPhoneLineEdit"), "4001");
    editor.findChild<QCheckBox*>("UpdateContactDialog_SpeedDialMobileCheckBox")->setChecked(true);
    // Nothing was loaded into this editor, so each key comes from a widget: four texts and four
    // marks, present even when left empty or unchecked.
    const MappedRecord fresh = editor.getContactData();
    QStringList keys = fresh.keys();
    // Sorted so that the comparison does not depend on the record's own key order.
    keys.sort();
    EXPECT_EQ(keys, QStringList({"favorite_m", "favorite_w", "firstName", "lastName", "mobile", "speedDial_m",
                                 "speedDial_w", "work"}));
    EXPECT_EQ(fresh.value("firstName"), QVariant("Ann")) << "names are stored trimmed";
    EXPECT_EQ(fresh.value("work"), QVariant("4001"));
    EXPECT_EQ(fresh.value("speedDial_m"), QVariant(true));
    EXPECT_EQ(fresh.value("speedDial_w"), QVariant(false));

    UpdateContact edit;
    // The work and mobile marks have opposite values, so a widget tied to the wrong key of a pair
    // would show. "oid" and "presence" have no field in the editor and must come through an edit
    // untouched.
    const MappedRecord stored{{"firstName", "Bob"},    {"lastName", "Stone"}, {"work", "100"},
                              {"mobile", "200"},       {"favorite_w", true},  {"favorite_m", false},
                              {"speedDial_w", false},  {"speedDial_m", true}, {"oid", 7},
                              {"presence", "away.svg"}};
    edit.setContactData(stored);
    // Every widget shows its own key.
    EXPECT_EQ(Field(edit, "_ContactFirstNameLineEdit")->text(), "Bob");
    EXPECT_EQ(Field(edit, "_ContactLastNameLineEdit")->text(), "Stone");
    EXPECT_TRUE(edit.findChild<QCheckBox*>("UpdateContactDialog_FavoriteWokrCheckBox")->isChecked());
    EXPECT_FALSE(edit.findChild<QCheckBox*>("UpdateContactDialog_SpeedDialWorkCheckBox")->isChecked());
    EXPECT_TRUE(edit.findChild<QCheckBox*>("UpdateContactDialog_SpeedDialMobileCheckBox")->isChecked());
    EXPECT_TRUE(Save(edit)->isEnabled());
    Field(edit, "_ContactMobilePhoneLineEdit")->setText("300");
    const MappedRecord changed = edit.getContactData();
    EXPECT_EQ(changed.value("oid"), QVariant(7));
    EXPECT_EQ(changed.value("presence"), QVariant("away.svg"));
    EXPECT_EQ(changed.value("mobile"), QVariant("300"));
    // The edit replaces values under the existing ten keys and adds none.
    EXPECT_EQ(changed.size(), stored.size());
    EXPECT_EQ(edit.getContactData(), changed) << "a second read gives the same record";
}

TEST(UpdateContact, SaveNeedsANumber)
{
    UpdateContact editor;
    QSignalSpy finished(&editor, &UpdateContact::finished);
    // A new editor has no number yet, so Save starts out disabled.
    EXPECT_FALSE(Save(editor)->isEnabled());
    QTest::keyClicks(Field(editor, "_ContactFirstNameLineEdit"), "Ann");
    QTest::keyClicks(Field(editor, "_ContactLastNameLineEdit"), "Lee");
    editor.findChild<QCheckBox*>("UpdateContactDialog_FavoriteWokrCheckBox")->setChecked(true);
    EXPECT_FALSE(Save(editor)->isEnabled()) << "names and marks alone";
    QTest::keyClicks(Field(editor, "_ContactMobilePhoneLineEdit"), "5");
    EXPECT_TRUE(Save(editor)->isEnabled());
    // The button follows each change both ways: removing the only number disables it again,
    // although the names are still filled in.
    Field(editor, "_ContactMobilePhoneLineEdit")->clear();
    EXPECT_FALSE(Save(editor)->isEnabled());
    QTest::keyClicks(Field(editor, "_ContactWorkPhoneLineEdit"), "7");
    // A disabled button ignores the click, so the signal also shows that a work number alone is
    // enough.
    QTest::mouseClick(Save(editor), Qt::LeftButton);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0).at(0), QVariant(1));
    // cancel still emits after the save, so its 0 is the second entry in the spy.
    editor.cancel();
    EXPECT_EQ(finished.at(1).at(0), QVariant(0));
}

TEST(UpdateContact, PhoneFieldsKeepDialCharactersOnly)
{
    UpdateContact editor;
    for (const char* suffix : {"_ContactWorkPhoneLineEdit", "_ContactMobilePhoneLineEdit"}) {
        QLineEdit* field = Field(editor, suffix);
        // keyClicks sends one character at a time: the space, the dot and the @ are dropped and
        // typing goes on, so "1 2.3@4" leaves "1234".
        QTest::keyClicks(field, "1 2.3@4");
        EXPECT_EQ(field->text(), "1234") << suffix;
        field->clear();
        // Letters pass in both cases, as do digits and the signs - , # ' + * ( ).
        QTest::keyClicks(field, "aZ9-,#'+*()");
        EXPECT_EQ(field->text(), "aZ9-,#'+*()") << suffix;
    }
    QTest::keyClicks(Field(editor, "_ContactFirstNameLineEdit"), "A. B@");
    EXPECT_EQ(Field(editor, "_ContactFirstNameLineEdit")->text(), "A. B@") << "names take any character";
}

TEST(UpdateContact, AllFieldsEmptyShowsTheErrorBox)
{
    UpdateContact editor;
    editor.show();
    QSignalSpy finished(&editor, &UpdateContact::finished);
    // Spaces alone count as empty, in line with names being trimmed.
    Field(editor, "_ContactFirstNameLineEdit")->setText("   ");
    // Called directly, because without a number the Save button is disabled and a click would do
    // nothing.
    editor.save();
    EXPECT_EQ(finished.count(), 0) << "the editor stays open";
    const auto boxes = editor.findChildren<CCustomErrorMessageBox*>();
    // The box is a child of the editor, which is how it is found; exactly one may open per
    // attempt.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.first()->text(), "At least one field should be non empty");
    EXPECT_TRUE(boxes.first()->isVisible()) << "opened without blocking";
}

} // namespace
