// The input composites: the "state" property and the hint as focus and
// the mouse come and go, the style sheet's rules on the state (at once, on
// hidden parts as they are shown, and on a hidden composite before it is
// laid out), the dial validator, the values behind list entries and the
// refill of the lists.
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/widgets/CustomComboBox.h"
#include "agent/widgets/CustomEditableComboBox.h"
#include "agent/widgets/CustomLineEdit.h"
#include "agent/widgets/DialValidator.h"
#include "agent/widgets/DynamicEditableComboBox.h"
#include "agent/widgets/StylePolish.h"
#include "agent/widgets/StyledComboBoxes.h"

#include <QAbstractItemView>
#include <QColor>
#include <QComboBox>
#include <QHoverEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

const QString kHint = "Enter a number";

// One composite of each kind, with what the table reads of it.
struct Composite {
    const char* kind;
    std::function<CInputFrame*(QWidget*)> make;
    bool emitsFocus;
};

QLabel* AltText(CInputFrame* frame)
{
    return frame->findChildren<QLabel*>(QRegularExpression("AltText$")).value(0);
}

QWidget* Editor(CInputFrame* frame)
{
    return frame->focusProxy();
}

QString Placeholder(CInputFrame* frame)
{
    QWidget* editor = Editor(frame);
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        return combo->lineEdit() ? combo->lineEdit()->placeholderText() : QString();
    return static_cast<QLineEdit*>(editor)->placeholderText();
}

const Composite kComposites[] = {
    {"CCustomComboBox", [](QWidget* parent) { return new CCustomComboBox(parent); }, false},
    {"CCustomEditableComboBox",
     [](QWidget* parent) {
         auto* box = new CCustomEditableComboBox(parent);
         box->setPlaceholderText(kHint);
         return box;
     },
     true},
    {"CDynamicEditableComboBox",
     [](QWidget* parent) {
         auto* box = new CDynamicEditableComboBox(parent);
         box->setPlaceholderText(kHint);
         return box;
     },
     true},
    {"CCustomLineEdit",
     [](QWidget* parent) {
         auto* box = new CCustomLineEdit(parent);
         box->setPlaceholderText(kHint);
         return box;
     },
     true},
};

// Lays out the composite with the plain field after it, shows the window
// and puts the focus on the field.
void ShowWithAFieldAfter(QWidget& window, QWidget* frame, QLineEdit* other)
{
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(frame);
    layout->addWidget(other);
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    other->setFocus();
}

// A window holding the composite and a plain field after it.
struct Window {
    explicit Window(const Composite& composite) : frame(composite.make(&window)), other(new QLineEdit(&window))
    {
        ShowWithAFieldAfter(window, frame, other);
    }
    QWidget window;
    CInputFrame* frame;
    QLineEdit* other;
};

void Hover(QWidget* widget, QEvent::Type type)
{
    QHoverEvent event(type, QPointF(2, 2), QPointF(1, 1));
    QCoreApplication::sendEvent(widget, &event);
}

TEST(InputComposites, StateFollowsFocusAndHover)
{
    for (const Composite& composite : kComposites) {
        SCOPED_TRACE(composite.kind);
        Window w(composite);
        QSignalSpy focusIn(w.frame, &CCustomFrame::focusIn);
        QSignalSpy focusOut(w.frame, &CCustomFrame::focusOut);

        w.frame->setFocus();
        EXPECT_EQ(w.frame->state(), "focused");
        EXPECT_EQ(focusIn.count(), composite.emitsFocus ? 1 : 0);
        if (composite.emitsFocus) {
            EXPECT_EQ(focusIn.at(0).at(0).value<QWidget*>(), w.frame);
            EXPECT_TRUE(Placeholder(w.frame).isEmpty());
            EXPECT_EQ(AltText(w.frame)->text(), kHint);
        }

        // The mouse over the editor or the frame; leaving keeps "focused"
        // while the editor has focus.
        Hover(Editor(w.frame), QEvent::HoverEnter);
        EXPECT_EQ(w.frame->state(), "hovered");
        Hover(w.frame, QEvent::HoverLeave);
        EXPECT_EQ(w.frame->state(), "focused");

        w.other->setFocus();
        EXPECT_EQ(w.frame->state(), "active");
        EXPECT_EQ(focusOut.count(), composite.emitsFocus ? 1 : 0);
        if (composite.emitsFocus) {
            EXPECT_EQ(Placeholder(w.frame), kHint);
            EXPECT_TRUE(AltText(w.frame)->text().trimmed().isEmpty());
        }
        Hover(w.frame, QEvent::HoverMove);
        EXPECT_EQ(w.frame->state(), "hovered");
        Hover(w.frame, QEvent::HoverLeave);
        EXPECT_EQ(w.frame->state(), "active");
    }
}

TEST(InputComposites, ADisabledEditorPassesTheFocusOn)
{
    for (const Composite& composite : kComposites) {
        SCOPED_TRACE(composite.kind);
        Window w(composite);
        auto* last = new QLineEdit(&w.window);
        w.window.layout()->addWidget(last);
        last->show();
        w.frame->setFocus();
        last->setFocus();
        const QString before = w.frame->state();
        QSignalSpy focusIn(w.frame, &CCustomFrame::focusIn);
        Editor(w.frame)->setEnabled(false);
        // Focus arriving at the disabled editor (e.g. by a click) is taken
        // and handed to the widget after the frame.
        QFocusEvent event(QEvent::FocusIn, Qt::MouseFocusReason);
        EXPECT_TRUE(QCoreApplication::sendEvent(Editor(w.frame), &event));
        EXPECT_EQ(w.frame->state(), before);
        EXPECT_EQ(focusIn.count(), 0);
        EXPECT_EQ(QApplication::focusWidget(), w.other);
    }
}

TEST(InputComposites, HintExceptionsOfTheCallPanel)
{
    struct Row {
        const char* what;
        std::function<CInputFrame*(QWidget*)> make;
        QString expectedBelow; // the hint label's text after focus in
        bool labelShown;
    };
    const auto lineEdit = [](const char* name, const QString& hint) {
        return [=](QWidget* parent) {
            auto* edit = new CCustomLineEdit(parent);
            edit->setProperty("name", name);
            edit->setPlaceholderText(hint);
            return edit;
        };
    };
    const auto editable = [](const char* name) {
        return [=](QWidget* parent) {
            auto* box = new CCustomEditableComboBox(parent);
            box->setProperty("name", name);
            box->setPlaceholderText(kHint);
            return box;
        };
    };
    const Row rows[] = {
        {"line edit", lineEdit("", kHint), kHint, true},
        {"line edit without a hint", lineEdit("", QString()), " ", false},
        {"the DTMF line edit", lineEdit("CallPanelDTMF", kHint), " ", false},
        {"editable combo", editable(""), kHint, true},
        {"the call panel's number field", editable("CallPanelInput"), QString(), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Window w({row.what, row.make, true});
        w.frame->setFocus();
        EXPECT_EQ(w.frame->state(), "focused");
        EXPECT_TRUE(Placeholder(w.frame).isEmpty());
        EXPECT_EQ(AltText(w.frame)->text(), row.expectedBelow);
        EXPECT_EQ(AltText(w.frame)->isVisible(), row.labelShown);
    }
}

TEST(InputComposites, TextSetWithoutFocusMovesTheHintBelow)
{
    QWidget window;
    auto* edit = new CCustomLineEdit(&window);
    edit->setPlaceholderText(kHint);
    auto* combo = new CCustomEditableComboBox(&window);
    combo->setPlaceholderText(kHint);
    edit->setText("42");
    combo->comboBox()->setEditText("42");
    EXPECT_TRUE(edit->lineEdit()->placeholderText().isEmpty());
    EXPECT_EQ(edit->altTextLabel()->text(), kHint);
    EXPECT_TRUE(combo->comboBox()->lineEdit()->placeholderText().isEmpty());
    EXPECT_EQ(combo->altTextLabel()->text(), kHint);

    // Cleared without focus (a number dialled, a call ended): the empty
    // field shows its hint inside again, none below.
    combo->clear();
    EXPECT_TRUE(combo->comboBox()->currentText().isEmpty());
    EXPECT_EQ(combo->comboBox()->currentIndex(), -1);
    EXPECT_EQ(combo->comboBox()->lineEdit()->placeholderText(), kHint);
    EXPECT_TRUE(combo->altTextLabel()->text().isEmpty());
}

TEST(DialValidator, StripsWhatADialStringCannotHoldAndNeverRefuses)
{
    struct Row {
        QString input;
        QString expected;
    };
    const Row rows[] = {
        {"+1 (555) 123.45 67", "+1(555)1234567"},
        {"Az09-,#'+*()", "Az09-,#'+*()"},
        {"ext. 12/3_4", "ext1234"},
        {QString::fromUtf8("Müller 7"), "Mller7"},
        {"", ""},
    };
    QDialValidator validator(nullptr);
    for (const Row& row : rows) {
        QString text = row.input;
        int position = text.size();
        EXPECT_EQ(validator.validate(text, position), QValidator::Acceptable) << row.input.toStdString();
        EXPECT_EQ(text, row.expected) << row.input.toStdString();
    }
    // Typed into a field, the digit groups arrive as one run.
    QLineEdit edit;
    edit.setValidator(&validator);
    QTest::keyClicks(&edit, "+1 (555) 123.45 67");
    EXPECT_EQ(edit.text(), "+1(555)1234567");
}

TEST(EditableCombos, CurrentValueIsTheValueOfTheEntryNamedExactly)
{
    struct Row {
        QString text;
        QString expected;
    };
    const Row rows[] = {
        {QString::fromUtf8("Ann Lee \u2014 2001"), "2001"},
        {"Voicemail", "Voicemail"}, // an entry whose value is empty
        {"555 0100", "555 0100"},   // typed, no entry
        {QString::fromUtf8("ann lee \u2014 2001"), QString::fromUtf8("ann lee \u2014 2001")},
    };
    CCustomEditableComboBox editable;
    editable.setItems({{QString::fromUtf8("Ann Lee \u2014 2001"), "2001"}, {"Voicemail", ""}});
    CDynamicEditableComboBox dynamic;
    dynamic.comboBox()->addItem(QString::fromUtf8("Ann Lee \u2014 2001"), "2001");
    dynamic.comboBox()->addItem("Voicemail", "");
    for (const Row& row : rows) {
        for (CEditableComboFrame* box : {static_cast<CEditableComboFrame*>(&editable),
                                         static_cast<CEditableComboFrame*>(&dynamic)}) {
            box->comboBox()->setEditText(row.text);
            EXPECT_EQ(box->currentValue(), row.expected) << row.text.toStdString();
        }
    }
}

TEST(EditableCombos, RefillKeepsTheEditedText)
{
    CCustomEditableComboBox box;
    box.setItems({{"A", "1"}});
    QTest::keyClicks(box.comboBox(), "12");
    QSignalSpy changed(box.comboBox(), &QComboBox::currentTextChanged);
    box.setItems({{"Sales", "300"}, {"Billing", "200"}, {"Accounts", "100"}});
    EXPECT_EQ(box.comboBox()->currentText(), "12");
    ASSERT_EQ(box.comboBox()->count(), 3);
    EXPECT_EQ(box.comboBox()->itemText(0), "Accounts"); // key order
    EXPECT_EQ(box.comboBox()->itemData(0).toString(), "100");
    EXPECT_EQ(changed.count(), 0);
}

TEST(CustomComboBox, ItemsWithValuesAndTheirLookUp)
{
    CCustomComboBox box;
    QSignalSpy byIndex(&box, qOverload<int>(&CCustomComboBox::currentIndexChanged));
    box.setItems({"Listen", "Talk", "Coach"}, {"0", "1"});
    ASSERT_EQ(box.comboBox()->count(), 2);
    EXPECT_EQ(box.comboBox()->accessibleDescription(), "Listen; Talk; Coach");
    EXPECT_EQ(box.findData("1"), 1);
    EXPECT_EQ(box.findData("2"), -1);
    box.setCurrentIndex(1);
    EXPECT_EQ(box.currentText(), "Talk");
    EXPECT_EQ(box.currentData().toString(), "1");
    EXPECT_FALSE(byIndex.isEmpty());
    EXPECT_EQ(byIndex.last().at(0).toInt(), 1);
    box.setItems({"One"});
    EXPECT_EQ(box.comboBox()->count(), 1);
    EXPECT_FALSE(box.currentData().isValid());

    box.setTitle("Mode");
    auto* title = box.findChild<QLabel*>("Label_Title");
    EXPECT_FALSE(title->isHidden());
    EXPECT_EQ(title->accessibleName(), "Mode");
    box.setTitle(QString());
    EXPECT_TRUE(title->isHidden());
}

TEST(DynamicComboBox, WithoutTheControlLayerThePopupListsNothing)
{
    CDynamicComboBox combo;
    combo.setEditable(true);
    combo.addItem("stale");
    combo.showPopup();
    EXPECT_EQ(combo.count(), 0);
    combo.hidePopup();
    CWEQAdaptor::Destroy();
}

TEST(StyledComboBoxes, PopupsAreFramelessWithoutShadow)
{
    CStyledComboBox a;
    CStyledForCustomEditableComboBox b;
    CDynamicComboBox c;
    for (QComboBox* combo : std::initializer_list<QComboBox*>{&a, &b, &c}) {
        QWidget* popup = combo->view()->window();
        EXPECT_TRUE(popup->windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_TRUE(popup->windowFlags().testFlag(Qt::NoDropShadowWindowHint));
        EXPECT_TRUE(popup->testAttribute(Qt::WA_TranslucentBackground));
    }
}

// A sheet whose rules on "state" reach the editor, the labels and the list
// popup, with colours and sizes that tell the states apart.
const char* const kStateSheet = R"(
CCustomEditableComboBox CStyledForCustomEditableComboBox { border: 2px solid rgb(0, 0, 255); }
CCustomEditableComboBox[state="hovered"] CStyledForCustomEditableComboBox { border-color: rgb(0, 255, 0); }
CCustomEditableComboBox[state="focused"] CStyledForCustomEditableComboBox { border-color: rgb(255, 0, 0); }
CCustomEditableComboBox QLabel { background-color: rgb(0, 0, 255); color: rgb(0, 0, 255); }
CCustomEditableComboBox[state="hovered"] QLabel { color: rgb(0, 255, 0); }
CCustomEditableComboBox[state="focused"] QLabel { background-color: rgb(255, 0, 0); padding: 6px; }
QAbstractItemView { border: 1px solid rgb(0, 0, 255); }
CCustomEditableComboBox[state="active"] QAbstractItemView { border: 7px solid rgb(255, 0, 0); }
)";

QColor PixelOf(QWidget* widget, QPoint at)
{
    return widget->grab().toImage().pixelColor(at);
}

QColor LeftBorderOf(QWidget* widget)
{
    return PixelOf(widget, QPoint(0, widget->height() / 2));
}

// A window with the sheet, an editable composite with a few entries and a
// plain field after it.
struct StyledWindow {
    StyledWindow() : frame(new CCustomEditableComboBox(&window)), other(new QLineEdit(&window))
    {
        window.setStyleSheet(kStateSheet);
        frame->setItems({{"Sales", "300"}, {"Billing", "200"}, {"Accounts", "100"}});
        ShowWithAFieldAfter(window, frame, other);
    }
    QLabel* title() const { return frame->findChild<QLabel*>("CustomEditableComboBox_Title"); }
    QWidget window;
    CCustomEditableComboBox* frame;
    QLineEdit* other;
};

TEST(InputComposites, StateRulesApplyAtOnceAndToHiddenPartsWhenShown)
{
    const QColor blue(0, 0, 255), green(0, 255, 0), red(255, 0, 0);
    StyledWindow w;
    QWidget* editor = w.frame->comboBox();
    QLabel* altText = AltText(w.frame);
    ASSERT_TRUE(altText->isVisible());
    ASSERT_FALSE(w.title()->isVisible());
    EXPECT_EQ(LeftBorderOf(editor), blue);

    // The visible parts take each state's look at once, before any event
    // is processed.
    struct Step {
        const char* what;
        std::function<void()> change;
        QColor border;
        QColor labels;
        QColor text;
    };
    const Step steps[] = {
        {"focus in", [&] { w.frame->setFocus(); }, red, red, blue},
        {"hover", [&] { Hover(editor, QEvent::HoverEnter); }, green, blue, green},
        {"hover leave, focused", [&] { Hover(w.frame, QEvent::HoverLeave); }, red, red, blue},
        {"focus out", [&] { w.other->setFocus(); }, blue, blue, blue},
        {"focus in again", [&] { w.frame->setFocus(); }, red, red, blue},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        EXPECT_EQ(LeftBorderOf(editor), step.border);
        EXPECT_EQ(PixelOf(altText, QPoint(1, 1)), step.labels);
        EXPECT_EQ(altText->palette().color(QPalette::WindowText), step.text);
    }

    // The title label, hidden through every change, shows the focused look.
    w.frame->setTitle("Number");
    ASSERT_TRUE(w.title()->isVisible());
    EXPECT_EQ(PixelOf(w.title(), QPoint(1, 1)), red);
    EXPECT_EQ(w.title()->contentsRect().top(), 6);

    // The list popup, hidden through every change, opened on a field that
    // lost the focus: the rule of "active", its frame's width too.
    w.other->setFocus();
    ASSERT_EQ(w.frame->state(), "active");
    QComboBox* combo = w.frame->comboBox();
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(list->frameWidth(), 7);
    EXPECT_EQ(PixelOf(list, QPoint(0, 0)), red);
    combo->hidePopup();
}

// A composite whose state changes while it is hidden is restyled then,
// children and all: the window that shows it later is laid out by the new
// rules (the focused hint's padding) from the first pass, as high as a
// window that had that state from the start.
TEST(InputComposites, AHiddenCompositeIsLaidOutByItsNewRulesAsItIsShown)
{
    const auto shownHeight = [](bool changedWhileHidden) {
        QWidget window;
        window.setStyleSheet(kStateSheet);
        auto* frame = new CCustomEditableComboBox(&window);
        frame->setPlaceholderText(kHint);
        (new QVBoxLayout(&window))->addWidget(frame);
        if (!changedWhileHidden)
            QeltoWidgets::SetStyleProperty(*frame, "state", CInputFrame::kFocused);
        window.ensurePolished();
        if (changedWhileHidden)
            QeltoWidgets::SetStyleProperty(*frame, "state", CInputFrame::kFocused);
        EXPECT_FALSE(AltText(frame)->isHidden());
        window.show();
        EXPECT_EQ(AltText(frame)->contentsRect().top(), 6);
        return window.height();
    };
    EXPECT_EQ(shownHeight(true), shownHeight(false));
}

} // namespace
