/*
 * Builds the contact editor's form in code and moves a contact between a key-value record and the
 * widgets. setContactData fills the form and keeps the record; getContactData writes the widgets
 * back into that copy and returns it. The form reports its outcome by the finished signal alone, 1
 * for save and 0 for cancel, and neither hides itself nor passes on the data, so whoever receives
 * the 1 has to fetch the record.
 */
#include "agent/ui/callviews/UpdateContact.h"

#include "agent/main/logger/trace/Trace.h"
#include "agent/widgets/CustomLineEdit.h"
#include "agent/widgets/DialValidator.h"
#include "agent/widgets/FocusButtons.h"
#include "agent/widgets/MessageBoxKinds.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr const char* kEditorName = "UpdateContactDialog";
// The message kind of the editor's own error box.
constexpr int kEditorErrorKind = 0;

QString EditorName(const char* suffix)
{
    return QString(kEditorName) + suffix;
}

} // namespace

UpdateContact::UpdateContact(QWidget* parent) : CCustomFrame(parent)
{
    WEQ_TRACE() << "Constructor";
    // The connections below need the widgets this creates. Cancel is connected inside it, because
    // its button is not kept as a member.
    buildForm();
    connect(m_pSaveButton, &QPushButton::clicked, this, &UpdateContact::save);
    for (CCustomLineEdit* field : {m_pFirstName, m_pLastName, m_pWorkPhone, m_pMobilePhone})
        connect(field, &CCustomLineEdit::textChanged, this, &UpdateContact::onTextChanged);
}

// Lays out a scrollable form with the names in the first row and, below, one column for the work
// number and one for the mobile number, each with its own favourite and speed dial boxes.
void UpdateContact::buildForm()
{
    setObjectName(kEditorName);
    setProperty("name", kEditorName);
    auto* outer = new QHBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* area = new QScrollArea(this);
    area->setObjectName(EditorName("_Area"));
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    outer->addWidget(area);

    // Created without a parent; setWidget hands it to the scroll area further down, which then
    // owns it and the controls made as its children.
    auto* contents = new QWidget;
    contents->setObjectName(EditorName("_AreaWidget"));
    contents->setProperty("name", "WhiteWidget");
    contents->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(contents);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(10);
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(5);
    column->addLayout(grid);
    column->addStretch();

    // Creates a titled line edit and puts it into the grid. The object name is the editor's name
    // plus the suffix, so "_ContactFirstNameLineEdit" becomes
    // "UpdateContactDialog_ContactFirstNameLineEdit".
    auto field = [&](const QString& title, const char* suffix, int row, int col) {
        auto* edit = new CCustomLineEdit(contents);
        edit->setTitle(title);
        edit->setObjectName(EditorName(suffix));
        grid->addWidget(edit, row, col);
        return edit;
    };
    m_pFirstName = field(tr("First Name"), "_ContactFirstNameLineEdit", 0, 0);
    m_pLastName = field(tr("Last Name"), "_ContactLastNameLineEdit", 0, 1);
    m_pWorkPhone = field(tr("Work Phone"), "_ContactWorkPhoneLineEdit", 1, 0);
    m_pMobilePhone = field(tr("Mobile Phone"), "_ContactMobilePhoneLineEdit", 1, 1);

    auto box = [&](const QString& text, const QString& accessible, const char* suffix, int row, int col) {
        auto* check = new QCheckBox(text, contents);
        check->setFocusPolicy(Qt::StrongFocus);
        check->setAccessibleName(accessible);
        check->setObjectName(EditorName(suffix));
        grid->addWidget(check, row, col);
        return check;
    };
    m_pFavoriteWork = box(tr("Favorite"), tr("Work Phone Favorite"), "_FavoriteWokrCheckBox", 2, 0);
    m_pFavoriteMobile = box(tr("Favorite"), tr("Mobile Phone Favorite"), "_FavoriteMobileCheckBox", 2, 1);
    m_pSpeedDialWork = box(tr("Speed Dial"), tr("Work Phone Speed Dial"), "_SpeedDialWorkCheckBox", 3, 0);
    m_pSpeedDialMobile = box(tr("Speed Dial"), tr("Mobile Phone Speed Dial"), "_SpeedDialMobileCheckBox", 3, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(5);
    buttons->addStretch();
    auto* cancelButton = new CPushButtonFocus(tr("Cancel"), contents);
    cancelButton->setFocusPolicy(Qt::StrongFocus);
    cancelButton->setAccessibleName(tr("Cancel"));
    cancelButton->setObjectName(EditorName("_CancelBtn"));
    connect(cancelButton, &QPushButton::clicked, this, &UpdateContact::cancel);
    m_pSaveButton = new QPushButton(tr("Save"), contents);
    m_pSaveButton->setProperty("type", "primary_btn");
    m_pSaveButton->setFocusPolicy(Qt::StrongFocus);
    m_pSaveButton->setAccessibleName(tr("Save"));
    // Disabled as long as the form has no number; onTextChanged and setContactData decide from
    // then on.
    m_pSaveButton->setEnabled(false);
    m_pSaveButton->setObjectName(EditorName("_SaveBtn"));
    buttons->addWidget(cancelButton);
    buttons->addWidget(m_pSaveButton);
    column->addLayout(buttons);
    area->setWidget(contents);

    // One validator, owned by the form, serves both phone fields.
    m_pPhoneValidator = new QDialValidator(this);
    m_pWorkPhone->setValidator(m_pPhoneValidator);
    m_pMobilePhone->setValidator(m_pPhoneValidator);

    // Focus given to the form as a whole goes where the first name field sends its own.
    setFocusProxy(m_pFirstName->focusProxy());
    // Tab order goes through the fields and boxes row by row, then to Save before Cancel, although
    // Cancel stands to the left of Save.
    QWidget* order[] = {m_pFirstName,      m_pLastName,      m_pWorkPhone,       m_pMobilePhone, m_pFavoriteWork,
                        m_pFavoriteMobile, m_pSpeedDialWork, m_pSpeedDialMobile, m_pSaveButton,  cancelButton};
    for (size_t i = 1; i < sizeof(order) / sizeof(order[0]); ++i)
        setTabOrder(order[i - 1], order[i]);
}

// Loads a record into the form. A missing key gives an empty text or a cleared box, because
// QVariant converts an invalid value that way.
void UpdateContact::setContactData(const HashMapData& record)
{
    WEQ_TRACE() << "Enter";
    // Kept whole so that keys the form does not show are still there when getContactData returns
    // the record.
    m_contactData = record;
    // Each widget shows the key it writes back.
    m_pFirstName->setText(record.value("firstName").toString());
    m_pLastName->setText(record.value("lastName").toString());
    m_pWorkPhone->setText(record.value("work").toString());
    m_pMobilePhone->setText(record.value("mobile").toString());
    // Set from the record itself, since textChanged is not emitted when a field already holds the
    // same text.
    m_pSaveButton->setEnabled(!record.value("work").toString().isEmpty() ||
                              !record.value("mobile").toString().isEmpty());
    m_pFavoriteWork->setChecked(record.value("favorite_w").toBool());
    m_pFavoriteMobile->setChecked(record.value("favorite_m").toBool());
    m_pSpeedDialWork->setChecked(record.value("speedDial_w").toBool());
    m_pSpeedDialMobile->setChecked(record.value("speedDial_m").toBool());
}

// Overwrites the eight keys the form edits, with blanks trimmed off the texts, and returns the
// record together with its other keys. This also updates the kept copy, so without a new
// setContactData a later call starts from these values.
UpdateContact::HashMapData UpdateContact::getContactData()
{
    WEQ_TRACE() << "Enter";
    m_contactData["firstName"] = m_pFirstName->text().trimmed();
    m_contactData["lastName"] = m_pLastName->text().trimmed();
    m_contactData["work"] = m_pWorkPhone->text().trimmed();
    m_contactData["mobile"] = m_pMobilePhone->text().trimmed();
    m_contactData["favorite_w"] = m_pFavoriteWork->isChecked();
    m_contactData["favorite_m"] = m_pFavoriteMobile->isChecked();
    m_contactData["speedDial_w"] = m_pSpeedDialWork->isChecked();
    m_contactData["speedDial_m"] = m_pSpeedDialMobile->isChecked();
    return m_contactData;
}

// Sends the focus to the first name each time the form is shown. Qt remembers a focus request made
// to a hidden widget and grants it on showing, so the call may come first.
void UpdateContact::setVisible(bool visible)
{
    if (visible)
        m_pFirstName->setFocus();
    CCustomFrame::setVisible(visible);
}

// Looks at the raw text, without trimming: a single blank counts as a number here, while save
// tests the trimmed text.
bool UpdateContact::hasNumber() const
{
    return !m_pWorkPhone->text().isEmpty() || !m_pMobilePhone->text().isEmpty();
}

// Runs for each of the four fields, but the names do not count: Save stays off for a contact with
// a name and no number.
void UpdateContact::onTextChanged(const QString&)
{
    m_pSaveButton->setEnabled(hasNumber());
}

// Reports success only if at least one of the four fields holds more than blanks. A work phone of
// " " alone enables the button but is stopped here.
void UpdateContact::save()
{
    WEQ_TRACE() << "Enter";
    bool allEmpty = true;
    for (CCustomLineEdit* field : {m_pFirstName, m_pLastName, m_pWorkPhone, m_pMobilePhone})
        allEmpty = allEmpty && field->text().trimmed().isEmpty();
    if (allEmpty) {
        auto* box = new CCustomErrorMessageBox(kEditorErrorKind, this);
        box->setText(tr("At least one field should be non empty"));
        // open returns at once and does not wait for the box to be closed. As finished is not
        // emitted on this path, the user can go on editing.
        box->open();
        return;
    }
    emit finished(1);
}

// Nothing is undone here: the widgets keep what was typed until setContactData fills them again,
// and the kept record was never touched by typing.
void UpdateContact::cancel()
{
    WEQ_TRACE() << "Enter";
    emit finished(0);
}
