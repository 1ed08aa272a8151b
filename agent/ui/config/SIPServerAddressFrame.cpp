/*
 * Edits a SIP server as an address, a port and a transport, kept in a panel that folds out below a
 * one-line summary. The three input widgets hold the value themselves: getValue reads them and
 * setValue fills them, with no second copy. Typing refreshes the summary and then the validity
 * marks, while a change of transport also resets the port to that transport's default. The
 * transport list therefore has to be filled before setValue is called, or the stored transport is
 * not found and a later fill overwrites the port.
 */
#include "SIPServerAddressFrame.h"

#include "FrameParts.h"
#include "agent/widgets/FocusButtons.h"
#include "agent/widgets/StylePolish.h"
#include "agent/widgets/StyledComboBoxes.h"
#include "validationrules.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRegExpValidator>
#include <QSpacerItem>
#include <QVBoxLayout>

// Plain pointers to widgets that Qt frees through their parents. The struct has no initial values,
// so the constructor must assign each pointer before a slot or the event filter can read it.
struct SIPServerAddressFrame::SForm {
    QLabel* m_pValidationLabel;
    QLabel* m_pResultLabel;
    CToolButtonFocus* m_pMoreToolButton;
    QFrame* m_pMoreFrame;
    QLabel* m_pAddrValidationLabel;
    QLineEdit* m_pAddressLineEdit;
    QLabel* m_pPortValidationLabel;
    QLineEdit* m_pPortLineEdit;
    CStyledComboBox* m_pTransportComboBox;
};

namespace {

QLabel* Mark(const char* objectName, QWidget* parent)
{
    auto* mark = new QLabel(parent);
    mark->setObjectName(objectName);
    mark->setFixedSize(16, 16);
    mark->setProperty("isValid", true);
    return mark;
}

// The accessible name has a second use: unmetRules prints it as the heading of the field's broken
// rules.
QLineEdit* FieldEdit(const char* objectName, const QString& accessibleName, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setProperty("name", "ConfigDialog_FrameLineText");
    edit->setProperty("isValid", true);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edit->setMouseTracking(false);
    edit->setPlaceholderText(SIPServerAddressFrame::tr("Not specified"));
    edit->setAccessibleName(accessibleName);
    return edit;
}

// A row of the details panel: a spacer pushing its widgets to the right.
QHBoxLayout* FieldRow(const char* objectName, const QList<QWidget*>& widgets, int spacing)
{
    auto* row = new QHBoxLayout;
    row->setObjectName(objectName);
    // A negative spacing, as the transport row passes, keeps the layout's default.
    if (spacing >= 0)
        row->setSpacing(spacing);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    for (QWidget* widget : widgets)
        row->addWidget(widget);
    return row;
}

} // namespace

SIPServerAddressFrame::SIPServerAddressFrame(QWidget* parent) : LabelledConfigFrame(parent), m_form(new SForm)
{
    ConfigFrameParts::SetPanelShape(*this, "SIPServerAddressFrame", 1);
    resize(540, 199);
    m_pMainTextLabel->setText("TextLabel");
    m_pAltTextLabel->setText("TextLabel");

    SForm& f = *m_form;
    f.m_pValidationLabel = Mark("m_pValidationLabel", this);
    f.m_pResultLabel = new QLabel(this);
    f.m_pResultLabel->setObjectName("m_pResultLabel");
    f.m_pResultLabel->setProperty("name", "ConfigDialog_FrameMainText");
    f.m_pResultLabel->setProperty("isResultValid", true);
    f.m_pResultLabel->setFixedHeight(20);
    f.m_pResultLabel->setCursor(Qt::PointingHandCursor);
    f.m_pResultLabel->setMouseTracking(true);
    f.m_pResultLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    f.m_pResultLabel->setText("TextLabel");
    f.m_pMoreToolButton = new CToolButtonFocus(this);
    f.m_pMoreToolButton->setObjectName("m_pMoreToolButton");
    f.m_pMoreToolButton->setFixedSize(12, 12);
    f.m_pMoreToolButton->setCheckable(true);
    f.m_pMoreToolButton->setCursor(Qt::PointingHandCursor);
    f.m_pMoreToolButton->setFocusPolicy(Qt::StrongFocus);
    f.m_pMoreToolButton->setArrowType(Qt::DownArrow);

    f.m_pMoreFrame = new QFrame(this);
    f.m_pMoreFrame->setObjectName("m_pMoreFrame");
    f.m_pMoreFrame->setProperty("name", "ConfigDialog_SIPServerFrame");
    f.m_pMoreFrame->setFrameShape(QFrame::StyledPanel);
    f.m_pMoreFrame->setFrameShadow(QFrame::Raised);
    f.m_pMoreFrame->setLineWidth(0);
    f.m_pAddrValidationLabel = Mark("m_pAddrValidationLabel", f.m_pMoreFrame);
    f.m_pAddressLineEdit = FieldEdit("m_pAddressLineEdit", tr("Server Address"), f.m_pMoreFrame);
    f.m_pPortValidationLabel = Mark("m_pPortValidationLabel", f.m_pMoreFrame);
    f.m_pPortLineEdit = FieldEdit("m_pPortLineEdit", tr("Server Port"), f.m_pMoreFrame);
    f.m_pTransportComboBox = new CStyledComboBox(f.m_pMoreFrame);
    f.m_pTransportComboBox->setObjectName("m_pTransportComboBox");
    f.m_pTransportComboBox->setFixedWidth(120);
    f.m_pTransportComboBox->setFocusPolicy(Qt::StrongFocus);
    f.m_pTransportComboBox->setAccessibleName(tr("Transport"));

    auto* details = new QGridLayout(f.m_pMoreFrame);
    details->setObjectName("gridLayout_2");
    // Zeroes the right margin and keeps the other three as the style set them.
    details->setContentsMargins(details->contentsMargins().left(), details->contentsMargins().top(), 0,
                                details->contentsMargins().bottom());
    details->addWidget(ConfigFrameParts::Caption(tr("Server Address"), "m_pAddressLabel", f.m_pMoreFrame), 1, 0);
    details->addLayout(FieldRow("horizontalLayout_7", {f.m_pAddrValidationLabel, f.m_pAddressLineEdit}, 3), 1, 1);
    details->addWidget(ConfigFrameParts::Caption(tr("Server Port"), "m_pPortLabel", f.m_pMoreFrame), 2, 0);
    details->addLayout(FieldRow("horizontalLayout_6", {f.m_pPortValidationLabel, f.m_pPortLineEdit}, 3), 2, 1);
    details->addWidget(ConfigFrameParts::Caption(tr("Transport"), "m_pTransportLabel", f.m_pMoreFrame), 3, 0);
    details->addLayout(FieldRow("horizontalLayout_2", {f.m_pTransportComboBox}, -1), 3, 1);
    // Hidden to match the unchecked arrow button.
    f.m_pMoreFrame->hide();

    auto* labels = new QVBoxLayout;
    labels->setObjectName("m_pLabelLayout");
    labels->setSpacing(6);
    labels->addWidget(m_pMainTextLabel);
    labels->addWidget(m_pAltTextLabel);
    auto* grid = new QGridLayout(this);
    grid->setObjectName("gridLayout");
    grid->setHorizontalSpacing(3);
    ConfigFrameParts::SetFrameMargins(*grid);
    grid->addLayout(labels, 0, 1);
    grid->addWidget(f.m_pValidationLabel, 0, 2);
    grid->addWidget(f.m_pResultLabel, 0, 3);
    grid->addWidget(f.m_pMoreToolButton, 0, 4);
    // The panel spans columns 1 to 4, the full width under the labels, mark, summary and arrow.
    grid->addWidget(f.m_pMoreFrame, 1, 1, 1, 4);
    grid->setColumnStretch(3, 1);

    setTabOrder(f.m_pMoreToolButton, f.m_pAddressLineEdit);
    setTabOrder(f.m_pAddressLineEdit, f.m_pPortLineEdit);
    setTabOrder(f.m_pPortLineEdit, f.m_pTransportComboBox);

    // This signal also fires when code changes the index, as setTransportList and setValue do, so
    // the port reset is not limited to a choice made by the user.
    connect(f.m_pTransportComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &SIPServerAddressFrame::onTransportCurrentIndexChanged);
    for (QLineEdit* edit : {f.m_pAddressLineEdit, f.m_pPortLineEdit}) {
        // textEdited is emitted for typing but not for setText, so the setters have to refresh the
        // summary themselves. The summary is connected first and is current when
        // validationStateChanged goes out.
        connect(edit, &QLineEdit::textEdited, this, &SIPServerAddressFrame::updateFullAddressLabel);
        connect(edit, &QLineEdit::textEdited, this, &SIPServerAddressFrame::updateValidationState);
        edit->installEventFilter(this);
    }
    connect(f.m_pMoreToolButton, &QToolButton::clicked, this, &SIPServerAddressFrame::onMoreToolButtonClicked);
    // Filters go in last, when all the pointers that eventFilter compares against are set.
    f.m_pTransportComboBox->installEventFilter(this);
    f.m_pResultLabel->installEventFilter(this);
}

SIPServerAddressFrame::~SIPServerAddressFrame()
{
    // Frees just the struct; the widgets it points to are children and go with the QWidget
    // destructor.
    delete m_form;
}

QVariant SIPServerAddressFrame::getValue() const
{
    // The order address, port, transport is the one setValue reads back. The texts are returned as
    // they stand, valid or not.
    return QStringList{m_form->m_pAddressLineEdit->text(), m_form->m_pPortLineEdit->text(),
                       m_form->m_pTransportComboBox->currentText()};
}

void SIPServerAddressFrame::setValue(const QVariant& value)
{
    const QStringList parts = value.toStringList();
    // A short list, or a value that is no list at all, yields empty parts instead of an index out
    // of range.
    const auto part = [&parts](int index) { return index < parts.size() ? parts[index] : QString(); };
    m_form->m_pAddressLineEdit->setText(part(0));
    // The transport goes before the port, because a changed index writes the default port into the
    // field. With {"pbx", "5070", "TLS"} and another transport selected, the switch writes 5061
    // and the port line below then puts 5070 back. A transport that is not in the list leaves the
    // current one selected.
    const int transport = m_form->m_pTransportComboBox->findText(part(2), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (transport >= 0)
        m_form->m_pTransportComboBox->setCurrentIndex(transport);
    // An empty port takes the default of the transport just selected, for example 5061 for TLS.
    m_form->m_pPortLineEdit->setText(part(1).isEmpty() ? defaultPort() : part(1));
    updateFullAddressLabel();
}

bool SIPServerAddressFrame::isValid() const
{
    return fieldValid(*m_form->m_pAddressLineEdit) && fieldValid(*m_form->m_pPortLineEdit);
}

QString SIPServerAddressFrame::unmetRules() const
{
    // Stays empty when both fields pass; otherwise each failing field adds its name, a colon and
    // its rules, the address first.
    QString rules;
    const struct {
        const QLineEdit* edit;
        const QString& message;
    } fields[] = {{m_form->m_pAddressLineEdit, m_addressValidationMessage},
                  {m_form->m_pPortLineEdit, m_portValidationMessage}};
    for (const auto& field : fields)
        if (!fieldValid(*field.edit))
            rules += field.edit->accessibleName() + ":\n" + ValidationRules::RuleLines(field.message);
    return rules;
}

void SIPServerAddressFrame::setAddress(const QString& address)
{
    m_form->m_pAddressLineEdit->setText(address);
    updateFullAddressLabel();
}

void SIPServerAddressFrame::setPort(const QString& port)
{
    m_form->m_pPortLineEdit->setText(port);
    updateFullAddressLabel();
}

void SIPServerAddressFrame::setTransportList(const QStringList& transports)
{
    // Clearing a filled list and adding the first item to an empty one both change the current
    // index. Each change runs onTransportCurrentIndexChanged, so the port ends at the default of
    // the first transport.
    m_form->m_pTransportComboBox->clear();
    m_form->m_pTransportComboBox->addItems(transports);
}

void SIPServerAddressFrame::setAddressValidator(const QRegExpValidator* validator)
{
    // The line edit does not own the validator, so the caller has to keep it alive as long as it
    // should apply. Passing null removes the check.
    m_form->m_pAddressLineEdit->setValidator(validator);
}

void SIPServerAddressFrame::setPortValidator(const QIntValidator* validator)
{
    m_form->m_pPortLineEdit->setValidator(validator);
}

void SIPServerAddressFrame::updateValidationState()
{
    // Each field gets its own mark and message, and the summary line gets the combined result: one
    // bad field is enough to mark it invalid.
    SForm& f = *m_form;
    const bool addressValid = fieldValid(*f.m_pAddressLineEdit);
    const bool portValid = fieldValid(*f.m_pPortLineEdit);
    ConfigFrameParts::ShowValidity(*f.m_pAddressLineEdit, *f.m_pAddrValidationLabel, addressValid,
                                   m_addressValidationMessage);
    ConfigFrameParts::ShowValidity(*f.m_pPortLineEdit, *f.m_pPortValidationLabel, portValid, m_portValidationMessage);
    const bool valid = addressValid && portValid;
    ConfigFrameParts::ShowValidity(*f.m_pResultLabel, *f.m_pValidationLabel, valid, m_serverValidationMessage);
    f.m_pResultLabel->setProperty("isResultValid", valid);
    // Style sheet rules that depend on a dynamic property are not re-evaluated when it changes, so
    // the polish has to follow the property updates above.
    QeltoWidgets::Repolish(*this);
    // The signal reports changes, not each keystroke. The new state is stored before emitting, so
    // a listener that leads back here with the same result causes no second signal.
    if (valid != m_lastValid) {
        m_lastValid = valid;
        emit validationStateChanged(valid);
    }
}

bool SIPServerAddressFrame::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true stops the event before the combo box sees it. A wheel step there would switch
    // the transport and with it overwrite the port.
    if (watched == m_form->m_pTransportComboBox && ConfigFrameParts::HandWheelToParent(*this, watched, event))
        return true;
    // click() toggles the button and emits clicked, so a click on the summary takes the same path
    // as one on the arrow.
    if (watched == m_form->m_pResultLabel && event->type() == QEvent::MouseButtonRelease)
        m_form->m_pMoreToolButton->click();
    return LabelledConfigFrame::eventFilter(watched, event);
}

void SIPServerAddressFrame::onMoreToolButtonClicked(bool checked)
{
    m_form->m_pMoreFrame->setVisible(checked);
    m_form->m_pMoreToolButton->setArrowType(checked ? Qt::UpArrow : Qt::DownArrow);
}

void SIPServerAddressFrame::onTransportCurrentIndexChanged(int)
{
    // Replaces whatever port was entered: 5070 becomes 5061 on a switch to TLS. setText emits no
    // textEdited, hence the explicit refresh of the summary below.
    m_form->m_pPortLineEdit->setText(defaultPort());
    updateFullAddressLabel();
}

void SIPServerAddressFrame::updateFullAddressLabel()
{
    const QString address = m_form->m_pAddressLineEdit->text();
    const QString port = m_form->m_pPortLineEdit->text();
    const QString transport = m_form->m_pTransportComboBox->currentText();
    // The summary is shown complete or not at all: "pbx", "5061" and "TLS" give "pbx:5061  TLS",
    // and a single empty part blanks it.
    if (address.isEmpty() || port.isEmpty() || transport.isEmpty())
        m_form->m_pResultLabel->clear();
    else
        m_form->m_pResultLabel->setText(address + ":" + port + "  " + transport);
}

QString SIPServerAddressFrame::defaultPort() const
{
    // The match is exact and case-sensitive; any other text, including that of an empty list,
    // gives 5060.
    return m_form->m_pTransportComboBox->currentText() == "TLS" ? QStringLiteral("5061") : QStringLiteral("5060");
}

bool SIPServerAddressFrame::fieldValid(const QLineEdit& edit) const
{
    // A field also counts as valid while the frame is disabled or hidden by the user, so a value
    // that cannot be edited does not make the frame invalid. hasAcceptableInput also rejects
    // unfinished text that the validator lets the user type.
    return edit.hasAcceptableInput() || !isEnabled() || isHiddenByUser();
}
