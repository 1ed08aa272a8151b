// The sign-in window's form: the four sections with their frames, the
// footer, the lockable object names, the style properties, the validators
// and the tab order.
#include "agent/ui/dialogs/LoginDialog.h"

#include "agent/ui/dialogs/LoginDialogSettings.h"

#include "agent/widgets/AnimatedLabel.h"
#include "agent/widgets/CustomScrollArea.h"
#include "agent/widgets/FocusButtons.h"
#include "agent/widgets/StatusLabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using namespace LoginSettings;

namespace {

// The parent owns the widget, so callers keep a plain pointer and never delete it. T must have a
// constructor that takes just the parent; widgets that need a text at construction, such as
// CPushButtonFocus here, are created by hand instead. The name is read as Latin-1, so it must stay
// plain ASCII-like text.
template <class T>
T* Make(QWidget* parent, const char* name)
{
    auto* widget = new T(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

// The frames of one section, named after its prefix ("Station" gives
// "m_pStationLoginFrame" and the lockable "_StationLoginFrame" ...).
struct LoginDialog::Section {
    // A Section lives on the stack of buildForm and only holds pointers. Its destructor frees
    // nothing: each frame belongs to its Qt parent and outlives the Section, and whatever is
    // needed later has to be copied into a member of the dialog.
    QFrame* frame;
    QFrame* header;
    QFrame* control;
    QFrame* form;
    QFrame* signIn;
    QFrame* buttons;
    QFormLayout* formLayout;

    // Builds the nesting frame > (header, control) and control > (form, signIn, buttons). With the
    // prefix "PRV" the outer frame is named "m_pPRVLoginFrame" and the header
    // "LoginDialog_PRVLoginHeaderFrame". The outer frame is not put in a layout here; buildForm
    // does that once the four sections exist.
    Section(QWidget* parent, const QString& prefix)
    {
        frame = new QFrame(parent);
        frame->setObjectName("m_p" + prefix + "LoginFrame");
        auto* outer = new QVBoxLayout(frame);
        header = sub(frame, prefix, "LoginHeaderFrame");
        // Passing the frame to the constructor installs the layout on it. The pointer is not kept
        // because later code reaches it through header->layout(); the same goes for signIn and
        // buttons, so those three frames must never be left without a layout.
        new QHBoxLayout(header);
        control = sub(frame, prefix, "LoginControlFrame");
        auto* controlLayout = new QVBoxLayout(control);
        form = sub(control, prefix, "LoginControlFormFrame");
        formLayout = new QFormLayout(form);
        signIn = sub(control, prefix, "LoginControlSignInFrame");
        new QHBoxLayout(signIn);
        buttons = sub(control, prefix, "LoginControlButtonsFrame");
        auto* buttonsLayout = new QHBoxLayout(buttons);
        // The stretch comes before any button, so it takes the free width and pushes the buttons
        // to the right. addButton then appends them from left to right in call order.
        buttonsLayout->addStretch();
        outer->addWidget(header);
        outer->addWidget(control);
        controlLayout->addWidget(form);
        controlLayout->addWidget(signIn);
        controlLayout->addWidget(buttons);
        // A dynamic property, separate from objectName: the four sections share this value while
        // their object names differ, so one style rule can match them all.
        control->setProperty("name", "LoginControlFrame");
    }
    // Static, so that buildForm can also use it for a frame that only one section has. The caller
    // must add the result to a layout; this only sets parent and name.
    static QFrame* sub(QWidget* parent, const QString& prefix, const char* part)
    {
        auto* frame = new QFrame(parent);
        frame->setObjectName("LoginDialog_" + prefix + QString::fromLatin1(part));
        return frame;
    }
    // Appends one row to the form, so the order of the calls is the order of the rows from top to
    // bottom. T goes through Make and needs a constructor that takes only the parent.
    template <class T>
    T* add(const char* name, const QString& caption = QString())
    {
        auto* widget = Make<T>(form, name);
        // Without a caption the widget spans both columns, as the check boxes and the wrapped
        // labels do. With one, QFormLayout creates the caption label itself and makes the widget
        // its buddy; no pointer to that label is kept.
        if (caption.isEmpty())
            formLayout->addRow(widget);
        else
            formLayout->addRow(caption, widget);
        return widget;
    }
    // The pointers are taken by reference because this call fills in the dialog's own members.
    // Label and spinner share the row between the form and the buttons, the label on the left.
    void addStatus(CStatusLabel*& status, const char* statusName, CAnimatedSpinner*& spinner, const char* spinnerName)
    {
        status = Make<CStatusLabel>(signIn, statusName);
        status->setProperty("name", "LoginStatus");
        spinner = Make<CAnimatedSpinner>(signIn, spinnerName);
        signIn->layout()->addWidget(status);
        signIn->layout()->addWidget(spinner);
    }
    CPushButtonFocus* addButton(const char* name, const QString& text)
    {
        // The text goes to the constructor, which is why Make is not used here. The parent is the
        // buttons frame, whose layout already holds the leading stretch.
        auto* button = new CPushButtonFocus(text, buttons);
        button->setObjectName(QString::fromLatin1(name));
        buttons->layout()->addWidget(button);
        return button;
    }
};

// Creates the whole widget tree in one pass, and the order matters. Sections are filled first,
// then placed in the scroll area, then given shared texts, and only at the end do
// setStyleProperties, setLockableNames and setTabOrder run, as they dereference nearly every
// member created above without a null check. It must run once per dialog, since it installs the
// dialog's main layout.
void LoginDialog::buildForm()
{
    auto* mainLayout = new QVBoxLayout(this);
    // Zero margins let the scroll area and the footer reach the window's edges; the layouts inside
    // keep their own spacing.
    mainLayout->setContentsMargins(0, 0, 0, 0);
    m_pScrollArea = Make<CCustomScrollArea>(this, "m_pScrollArea");
    m_pScrollContent = Make<QWidget>(m_pScrollArea, "m_pScrollAreaContent");
    auto* contentLayout = new QVBoxLayout(m_pScrollContent);

    // The prefixes of the section frames are those of the lockable names.
    Section korp(m_pScrollContent, "KORP");
    // Only the frames needed after this method are copied out of the Section. The others stay
    // reachable through their parents.
    m_pKORPLoginFrame = korp.frame;
    m_pKORPControlFrame = korp.control;
    m_pKORPLoginLabel = Make<QLabel>(korp.header, "m_pKORPLoginLabel");
    korp.header->layout()->addWidget(m_pKORPLoginLabel);
    m_pKORPEmailEdit = korp.add<QLineEdit>("m_pKORPEmailEdit", Tr("Your email or configuration URL"));
    // Has no caption and starts without text. updateKORPLocationLabel fills it later, sometimes
    // with a second line, so word wrap lets it grow in height instead of widening the form.
    m_pKORPLocationLabel = korp.add<QLabel>("KORPLocationLabel");
    m_pKORPLocationLabel->setWordWrap(true);
    m_pKORPLocationCombobox = korp.add<QComboBox>("m_pKORPLocationCombobox", Tr("Select location"));
    m_pKORPNameEdit = korp.add<QLineEdit>("m_pKORPNameEdit", Tr("Device Services Sign In"));
    m_pKORPPasswordEdit = korp.add<QLineEdit>("m_pKORPPasswordEdit", Tr("Password"));
    m_pSaveKORPPasswordCheckBox = korp.add<QCheckBox>("m_pSaveKORPPasswordCheckBox");
    korp.addStatus(m_pKORPLoginStatusLabel, "m_pKORPLoginStatusLabel", m_pKORPLoginProgress, "m_pKORPLoginProgress");
    // All four buttons are created here although they are not meant to show together:
    // setKORPLoginStep shows or hides each of them for the current step, for example Previous and
    // Next while a location is chosen, Previous and Sign In while credentials are entered.
    m_pBtnKORP_Previous = korp.addButton("m_pBtnKORP_Previous", Tr("Previous"));
    m_pBtnKORP_Next = korp.addButton("m_pBtnKORP_Next", Tr("Next"));
    m_pBtnKORP_SignOut = korp.addButton("m_pBtnKORP_SignOut", Tr("Sign Out"));
    m_pBtnKORP_SignIn = korp.addButton("m_pBtnKORP_SignIn", Tr("Sign In"));

    Section prv(m_pScrollContent, "PRV");
    m_pPRVLoginFrame = prv.frame;
    m_pPRVControlFrame = prv.control;
    m_pBREXNLoginLabel = Make<QLabel>(prv.header, "m_pBREXNLoginLabel");
    // The automatic sign-in box sits in the header, next to the title, and not in the form. It is
    // therefore a child of the header frame and does not follow the visibility of the control
    // frame.
    m_pAutoPRVSignInCheckBox = Make<QCheckBox>(prv.header, "m_pAutoPRVSignInCheckBox");
    prv.header->layout()->addWidget(m_pBREXNLoginLabel);
    prv.header->layout()->addWidget(m_pAutoPRVSignInCheckBox);
    m_pBREXNNameEdit = prv.add<QLineEdit>("m_pBREXNNameEdit", Tr("Username"));
    m_pBREXNPasswordEdit = prv.add<QLineEdit>("m_pBREXNPasswordEdit", Tr("Password"));
    m_pSaveBREXNPasswordCheckBox = prv.add<QCheckBox>("m_pSaveBREXNPasswordCheckBox");
    prv.addStatus(m_pBREXNLoginStatusLabel, "m_pBREXNLoginStatusLabel", m_pBREXNLoginProgress, "m_pBREXNLoginProgress");
    m_pBtnPRV_SignOut = prv.addButton("m_pBtnPRV_SignOut", Tr("Sign Out"));
    m_pBtnPRV_SignIn = prv.addButton("m_pBtnPRV_SignIn", Tr("Sign In"));
    // The profile row exists in this section only, so it is built by hand. It is added to the
    // control frame's layout after form, signIn and buttons and so appears below the buttons.
    m_pPRVLoginControlProfileFrame = Section::sub(prv.control, "PRV", "LoginControlProfileFrame");
    // Replaces the name that sub has just given. setLockableNames replaces it once more, so this
    // one lasts only until the end of buildForm.
    m_pPRVLoginControlProfileFrame->setObjectName("m_pPRVLoginControlProfileFrame");
    prv.control->layout()->addWidget(m_pPRVLoginControlProfileFrame);
    auto* profileLayout = new QHBoxLayout(m_pPRVLoginControlProfileFrame);
    profileLayout->addWidget(new QLabel(Tr("Profile"), m_pPRVLoginControlProfileFrame));
    m_pPRVProfileComboBox = Make<QComboBox>(m_pPRVLoginControlProfileFrame, "m_pPRVProfileComboBox");
    m_pBtnPRVProfile = new CPushButtonFocus(Tr("Select Profile"), m_pPRVLoginControlProfileFrame);
    m_pBtnPRVProfile->setObjectName("m_pBtnPRVProfile");
    profileLayout->addWidget(m_pPRVProfileComboBox);
    profileLayout->addWidget(m_pBtnPRVProfile);

    Section station(m_pScrollContent, "Station");
    m_pStationLoginFrame = station.frame;
    m_pStationControlFrame = station.control;
    m_pStationLabel = Make<QLabel>(station.header, "m_pStationLabel");
    m_pAutoStationSignInCheckBox = Make<QCheckBox>(station.header, "m_pAutoStationSignInCheckBox");
    station.header->layout()->addWidget(m_pStationLabel);
    station.header->layout()->addWidget(m_pAutoStationSignInCheckBox);
    m_pLoginTypeComboBox = station.add<QComboBox>("m_pLoginTypeComboBox", Tr("Use for audio"));
    m_pPhoneNumberEdit = station.add<QLineEdit>("m_pPhoneNumberEdit", Tr("Other Phone Number"));
    m_pStationNameEdit = station.add<QLineEdit>("m_pStationNameEdit", Tr("Station ID"));
    m_pStationPasswordEdit = station.add<QLineEdit>("m_pStationPasswordEdit", Tr("Password"));
    m_pSaveStationPasswordCheckBox = station.add<QCheckBox>("m_pSaveStationPasswordCheckBox");
    station.addStatus(m_pStationLoginStatusLabel, "m_pStationLoginStatusLabel", m_pStationLoginProgress,
                      "m_pStationLoginProgress");
    m_pBtnStation_SignOut = station.addButton("m_pBtnStation_SignOut", Tr("Sign Out"));
    m_pBtnStation_SignIn = station.addButton("m_pBtnStation_SignIn", Tr("Sign In"));
    // Although created after the buttons, the hint is added to the form and becomes its last row,
    // under the save-password box and above the status row.
    m_pStationSignInHint = station.add<QLabel>("m_pStationSignInHint");
    m_pStationSignInHint->setWordWrap(true);
    // Plain text stops QLabel from guessing the format: characters such as < or & are shown as
    // they are instead of being read as markup.
    m_pStationSignInHint->setTextFormat(Qt::PlainText);
    // Lets the user select the text with the mouse, for instance to copy it.
    m_pStationSignInHint->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_pStationSignInHint->setText(localSignInHint());
    // Hidden from the start; the text is already set, so showing the label is all that is needed
    // later.
    m_pStationSignInHint->hide();

    Section agent(m_pScrollContent, "Agent");
    m_pAgentLoginFrame = agent.frame;
    m_pAgentControlFrame = agent.control;
    // This is the one section whose form and button frames are also kept as members, so they can
    // be handled apart from the control frame.
    m_pAgentFormFrame = agent.form;
    m_pAgentButtonsFrame = agent.buttons;
    m_pAgentLoginLabel = Make<QLabel>(agent.header, "m_pAgentLoginLabel");
    m_pAgentLoginCheckBox = Make<QCheckBox>(agent.header, "m_pAgentLoginCheckBox");
    agent.header->layout()->addWidget(m_pAgentLoginLabel);
    agent.header->layout()->addWidget(m_pAgentLoginCheckBox);
    m_pAgentLoginEdit = agent.add<QLineEdit>("m_pAgentLoginEdit", Tr("Agent ID"));
    m_pAgentPasswordEdit = agent.add<QLineEdit>("m_pAgentPasswordEdit", Tr("Password"));
    m_pSaveAgentPasswordCheckBox = agent.add<QCheckBox>("m_pSaveAgentPasswordCheckBox");
    agent.addStatus(m_pAgentLoginStatusLabel, "m_pAgentLoginStatusLabel", m_pAgentLoginProgress,
                    "m_pAgentLoginProgress");
    m_pBtnAgent_SignOut = agent.addButton("m_pBtnAgent_SignOut", Tr("Sign Out"));
    m_pBtnAgent_SignIn = agent.addButton("m_pBtnAgent_SignIn", Tr("Sign In"));

    // The notice is added to the content layout before the sections and so appears above the first
    // of them. It starts hidden and without text, and a hidden widget takes no room in the layout.
    m_pServerNotice = Make<QLabel>(m_pScrollContent, "m_pServerNotice");
    m_pServerNotice->setWordWrap(true);
    m_pServerNotice->setTextFormat(Qt::PlainText);
    m_pServerNotice->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_pServerNotice->setContentsMargins(18, 8, 18, 8);
    m_pServerNotice->hide();
    contentLayout->addWidget(m_pServerNotice);
    // This list sets the order of the sections from top to bottom. The order in which the Section
    // objects were built has no effect on it.
    for (QFrame* frame : {m_pKORPLoginFrame, m_pPRVLoginFrame, m_pStationLoginFrame, m_pAgentLoginFrame})
        contentLayout->addWidget(frame);
    // Takes up spare height, so the sections stay at the top when the window is taller than they
    // are.
    contentLayout->addStretch();
    // The scroll area takes ownership of the content. The content's layout has to be in place
    // before this call, as Qt requires for a widget handed to a scroll area.
    m_pScrollArea->setWidget(m_pScrollContent);
    m_pScrollArea->setFrameShape(QFrame::NoFrame);
    m_pScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Makes the content follow the width of the viewport. With the horizontal scroll bar switched
    // off, content of a fixed width could be cut off with no way to reach the rest.
    m_pScrollArea->setWidgetResizable(true);
    // Lets the size hint of the scroll area follow its content, so the window can be sized to the
    // sections that are visible.
    m_pScrollArea->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    mainLayout->addWidget(m_pScrollArea);

    // The footer is a child of the dialog and not of the scroll content, so Settings and Sign In
    // All stay in view while the sections scroll.
    m_pLoginDialogFooter = Make<QFrame>(this, "m_pLoginDialogFooter");
    auto* footerLayout = new QHBoxLayout(m_pLoginDialogFooter);
    m_pBtnSettings = new CPushButtonFocus(Tr("Settings"), m_pLoginDialogFooter);
    m_pBtnSettings->setObjectName("m_pBtnSettings");
    m_pBtnSignInAll = new CPushButtonFocus(Tr("Sign In All"), m_pLoginDialogFooter);
    m_pBtnSignInAll->setObjectName("m_pBtnSignInAll");
    footerLayout->addWidget(m_pBtnSettings);
    // The stretch between the two buttons keeps Settings at the left edge and Sign In All at the
    // right.
    footerLayout->addStretch();
    footerLayout->addWidget(m_pBtnSignInAll);
    mainLayout->addWidget(m_pLoginDialogFooter);

    // The boxes were created by Make, which gives no text. A new section's box must be added to
    // the matching list or it appears without a label.
    for (QCheckBox* box : {m_pSaveKORPPasswordCheckBox, m_pSaveBREXNPasswordCheckBox, m_pSaveStationPasswordCheckBox,
                           m_pSaveAgentPasswordCheckBox})
        box->setText(Tr("Save password"));
    for (QCheckBox* box : {m_pAutoPRVSignInCheckBox, m_pAutoStationSignInCheckBox, m_pAgentLoginCheckBox})
        box->setText(Tr("Automatic Sign In"));
    // Masks the typed characters. A password field left out of this list would show its content in
    // clear.
    for (QLineEdit* edit : {m_pKORPPasswordEdit, m_pBREXNPasswordEdit, m_pStationPasswordEdit, m_pAgentPasswordEdit})
        edit->setEchoMode(QLineEdit::Password);
    m_pKORPLoginLabel->setText(Tr("1. Device Services"));
    m_pBREXNLoginLabel->setText(Tr("1. Qelto Control Manager"));

    // The values are those of LoginMode.
    m_pLoginTypeComboBox->addItem(Tr("My Computer"), 1);
    // The item data, not the index, is the stored mode: "Desk Phone" has index 1 but mode 2.
    // loadLoginMode looks items up with findData, so the order may change while the numbers may
    // not. Adding the first item to the empty box makes it current, so "My Computer" is selected
    // until a stored mode is loaded.
    m_pLoginTypeComboBox->addItem(Tr("Desk Phone"), 2);
    m_pLoginTypeComboBox->addItem(Tr("Other Phone"), 3);
    // Collects the item texts after they have been added, so the description follows the list.
    // With untranslated texts it reads "My Computer; Desk Phone; Other Phone".
    QStringList items;
    for (int i = 0; i < m_pLoginTypeComboBox->count(); ++i)
        items << m_pLoginTypeComboBox->itemText(i);
    m_pLoginTypeComboBox->setAccessibleDescription(items.join("; "));

    // Accepts any characters but at most 16 of them, and also an empty field. The edit is the
    // validator's parent and deletes it.
    m_pAgentLoginEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("(.){0,16}")), m_pAgentLoginEdit));
    // Allows an optional leading plus and then 1 to 25 letters, digits or the characters # * - ( )
    // and comma. "+1(555)0100,12" passes, "+1 555 0100" does not because of the spaces. With the
    // plus the field holds at most 26 characters. An empty field is only an intermediate state for
    // the validator, so it can still be cleared.
    m_pPhoneNumberEdit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^(\\+){0,1}([a-zA-Z\\d\\#\\*\\-\\(\\)\\,]{1,25})$")), m_pPhoneNumberEdit));

    // These three calls come last because they need every widget. setLockableNames also replaces
    // the names given during construction, so a search by a name such as "m_pKORPEmailEdit" finds
    // nothing after it.
    setStyleProperties();
    setLockableNames();
    setTabOrder();
}

// Sets the dynamic properties that style selectors can match. They are set while the form is
// built, because Qt does not restyle a widget by itself when such a property changes after it was
// styled.
void LoginDialog::setStyleProperties()
{
    for (QLabel* label : {m_pKORPLoginLabel, m_pBREXNLoginLabel, m_pStationLabel, m_pAgentLoginLabel})
        label->setProperty("name", "FrameName");
    m_pKORPLocationLabel->setProperty("name", "LocationLabel");
    for (QPushButton* button : {m_pBtnKORP_SignOut, m_pBtnPRV_SignOut, m_pBtnStation_SignOut, m_pBtnAgent_SignOut})
        button->setProperty("name", "SignOut");
    for (QPushButton* button : {m_pBtnKORP_SignIn, m_pBtnPRV_SignIn, m_pBtnStation_SignIn, m_pBtnAgent_SignIn})
        button->setProperty("name", "SignIn");
    // Settings carries both properties, name and type. Sign In All gets only the type and has to
    // be matched by that or by its object name.
    m_pBtnSettings->setProperty("name", "Settings");
    m_pBtnSettings->setProperty("type", "tertiary_btn");
    m_pBtnSignInAll->setProperty("type", "primary_btn");
    m_pScrollContent->setProperty("name", "ScrollAreaContent");
}

// Pairs each widget that can be locked with a fixed suffix. The suffixes act as identifiers and do
// not always match the member, for example "_LoginBtn" for the Sign In All button, so renaming a
// member must not change them.
void LoginDialog::setLockableNames()
{
    const QList<QPair<QWidget*, const char*>> names = {
        {m_pKORPLoginFrame, "_KORPLoginFrame"},
        {m_pKORPEmailEdit, "_KORPEmailLineEdit"},
        {m_pKORPLocationCombobox, "_KORPLocationCombobox"},
        {m_pKORPNameEdit, "_KORPNameLineEdit"},
        {m_pKORPPasswordEdit, "_KORPPasswordLineEdit"},
        {m_pSaveKORPPasswordCheckBox, "_KORPPasswordCheckBox"},
        {m_pPRVLoginFrame, "_PRVLoginFrame"},
        {m_pAutoPRVSignInCheckBox, "_PRVAutoLoginCheckBox"},
        {m_pBREXNNameEdit, "_BREXNLoginLineEdit"},
        {m_pBREXNPasswordEdit, "_BREXNPasswordLineEdit"},
        {m_pSaveBREXNPasswordCheckBox, "_BREXNSavePasswordCheckBox"},
        {m_pBtnPRV_SignOut, "_PRVSignOutBtn"},
        {m_pBtnPRV_SignIn, "_PRVSignInBtn"},
        {m_pPRVLoginControlProfileFrame, "_PRVLoginControlProfileFrame"},
        {m_pPRVProfileComboBox, "_PRVProfileComboBox"},
        {m_pBtnPRVProfile, "_SelectProfileBtn"},
        {m_pStationLoginFrame, "_StationLoginFrame"},
        {m_pAutoStationSignInCheckBox, "_StationAutoLoginCheckBox"},
        {m_pLoginTypeComboBox, "_LoginModeComboBox"},
        {m_pPhoneNumberEdit, "_TelecommuteNumberEdit"},
        {m_pStationNameEdit, "_StationLoginLineEdit"},
        {m_pStationPasswordEdit, "_StationPasswordLineEdit"},
        {m_pSaveStationPasswordCheckBox, "_StationSavePasswordCheckBox"},
        {m_pBtnStation_SignOut, "_StationSignOutBtn"},
        {m_pBtnStation_SignIn, "_StationSignInBtn"},
        {m_pAgentLoginFrame, "_AgentLoginFrame"},
        {m_pAgentLoginCheckBox, "_AgentAutoLoginCheckBox"},
        {m_pAgentLoginEdit, "_AgentLoginLineEdit"},
        {m_pAgentPasswordEdit, "_AgentPasswordLineEdit"},
        {m_pSaveAgentPasswordCheckBox, "_AgentSavePasswordCheckBox"},
        {m_pBtnAgent_SignOut, "_AgentSignOutBtn"},
        {m_pBtnAgent_SignIn, "_AgentSignInBtn"},
        {m_pBtnSettings, "_ConfigBtn"},
        {m_pBtnSignInAll, "_LoginBtn"},
    };
    // The dialog's own object name is the prefix, so it must be set before buildForm runs. If it
    // is "LoginDialog", the e-mail field becomes "LoginDialog_KORPEmailLineEdit"; if it is empty,
    // the bare suffix is left. Widgets outside the list keep their names from construction.
    for (const auto& [widget, suffix] : names)
        widget->setObjectName(objectName() + QString::fromLatin1(suffix));
}

// Has the same name as the static QWidget function and hides it inside this class, which is why
// the call in the loop is qualified with QWidget.
void LoginDialog::setTabOrder()
{
    const QList<QWidget*> order = {
        m_pKORPEmailEdit,
        m_pKORPNameEdit,
        m_pKORPPasswordEdit,
        m_pSaveKORPPasswordCheckBox,
        m_pKORPLoginStatusLabel,
        m_pBtnKORP_SignIn,
        m_pBtnKORP_SignOut,
        m_pBtnKORP_Next,
        m_pBtnKORP_Previous,
        m_pAutoPRVSignInCheckBox,
        m_pBREXNNameEdit,
        m_pBREXNPasswordEdit,
        m_pSaveBREXNPasswordCheckBox,
        m_pBREXNLoginStatusLabel,
        m_pBtnPRV_SignIn,
        m_pBtnPRV_SignOut,
        m_pPRVProfileComboBox,
        m_pBtnPRVProfile,
        m_pAutoStationSignInCheckBox,
        m_pLoginTypeComboBox,
        m_pPhoneNumberEdit,
        m_pStationNameEdit,
        m_pStationPasswordEdit,
        m_pSaveStationPasswordCheckBox,
        m_pStationLoginStatusLabel,
        m_pBtnStation_SignOut,
        m_pBtnStation_SignIn,
        m_pAgentLoginCheckBox,
        m_pAgentLoginEdit,
        m_pAgentPasswordEdit,
        m_pSaveAgentPasswordCheckBox,
        m_pAgentLoginStatusLabel,
        m_pBtnAgent_SignOut,
        m_pBtnAgent_SignIn,
        m_pScrollArea,
        m_pBtnSettings,
        m_pBtnSignInAll,
    };
    // Links each widget to the one before it. The pairs must be set from front to back, as each
    // call moves the second widget directly behind the first: a, b, c needs (a, b) and then (b,
    // c). Hidden and disabled widgets may stay in the chain because Qt skips them when the focus
    // moves.
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

// Reads the skin from the resources compiled into the program. If it cannot be opened, the dialog
// silently keeps the style it already has. A sheet set on the dialog also applies to its child
// widgets.
void LoginDialog::loadStyleSheet()
{
    QFile file(QStringLiteral(":/Icons/Resources/skins/default/style.css"));
    if (file.open(QIODevice::ReadOnly))
        setStyleSheet(QString::fromUtf8(file.readAll()));
}
