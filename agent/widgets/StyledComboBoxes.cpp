/*
 * Sizes the combo boxes for their items, strips their popups of system decoration and fills the
 * target list as it opens. The size hints measure what the style leaves for text and add what is
 * lacking. Opening the target box saves the typed text, rebuilds the items from the bridge's
 * contacts and sessions, and puts the text back before the popup shows.
 */
#include "StyledComboBoxes.h"

#include "agent/bridge/application/CWEQAdaptor.h"

#include <QAbstractItemView>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>

namespace {

void StylePopup(QComboBox& combo)
{
    // The list sits inside a container window, and the flags belong to that window. They are set
    // at construction because setWindowFlags hides a window that is already showing.
    QWidget* popup = combo.view()->window();
    popup->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    popup->setAttribute(Qt::WA_TranslucentBackground);
}

// A speed-dial item: the contact's names, a dash and the number.
QString SpeedDialText(const MappedRecord& contact, const QString& number)
{
    QString label;
    const QString first = contact.value("firstName").toString();
    const QString last = contact.value("lastName").toString();
    if (!first.isEmpty())
        label = first + ' ';
    if (!last.isEmpty())
        label += last;
    return label + QString::fromUtf8(" \u2014 ") + number;
}

} // namespace

CStyledComboBox::CStyledComboBox(QWidget* parent) : QComboBox(parent)
{
    StylePopup(*this);
}

QSize CStyledComboBox::sizeHint() const
{
    return withRoomForItems(QComboBox::sizeHint());
}

QSize CStyledComboBox::minimumSizeHint() const
{
    return withRoomForItems(QComboBox::minimumSizeHint());
}

QSize CStyledComboBox::withRoomForItems(QSize hint) const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // Asks the style for the edit field at the hinted size rather than the present one, so the
    // result does not depend on how wide the box is now.
    option.rect = QRect(QPoint(), hint);
    const int room = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this).width();
    // The placeholder shows while no item is chosen.
    int widest = fontMetrics().horizontalAdvance(placeholderText());
    for (int index = 0; index < count(); ++index) {
        // An icon takes its own width and 4 pixels from the text's room.
        const int icon = itemIcon(index).isNull() ? 0 : iconSize().width() + 4;
        widest = std::max(widest, fontMetrics().horizontalAdvance(itemText(index)) + icon);
    }
    // Grows the hint by the shortfall and never shrinks it: with a hint of 100, an edit field of
    // 70 and a widest item of 90, the result is 120.
    if (widest > room)
        hint.rwidth() += widest - room;
    return hint;
}

CStyledForCustomEditableComboBox::CStyledForCustomEditableComboBox(QWidget* parent) : QComboBox(parent)
{
    StylePopup(*this);
}

CDynamicComboBox::CDynamicComboBox(QWidget* parent) : QComboBox(parent)
{
    StylePopup(*this);
}

void CDynamicComboBox::showPopup()
{
    // The first item of a refilled list would become the current one and
    // replace what the user typed: the typed text stays, and its entry, if
    // any, is the current one.
    const QString typed = currentText();
    // Clearing and refilling would otherwise report changes of the current item that the user did
    // not make. The earlier blocking state is restored afterwards, in case a caller had blocked
    // the signals already.
    const bool blocked = blockSignals(true);
    clear();
    addSpeedDials();
    addOtherLines();
    // An unknown text gives index -1, which empties the edit field; the typed text therefore has
    // to be set after this.
    setCurrentIndex(findText(typed, Qt::MatchExactly | Qt::MatchCaseSensitive));
    setEditText(typed);
    blockSignals(blocked);
    QComboBox::showPopup();
}

void CDynamicComboBox::addSpeedDials()
{
    const QList<MappedRecord> contacts = CWEQAdaptor::Instance()->FindContactListByCriteria(QString(), QVariant(), 0);
    for (const MappedRecord& contact : contacts) {
        // A contact gives up to two items, work before mobile. A number needs both its flag and a
        // value: with both flags set and no mobile number, just the work item is added.
        for (const auto& [flag, field] : {std::pair{"speedDial_w", "work"}, std::pair{"speedDial_m", "mobile"}}) {
            const QString number = contact.value(field).toString();
            if (contact.value(flag).toBool() && !number.isEmpty())
                addItem(SpeedDialText(contact, number), number);
        }
    }
}

void CDynamicComboBox::addOtherLines()
{
    CWEQAdaptor* bridge = CWEQAdaptor::Instance();
    const int activeCall = bridge->GetActiveCallId();
    // Left out are the active call itself, sessions without an address to dial and those still
    // ringing.
    for (const SessionDetails& session : bridge->GetSessionDetailsList()) {
        if (session.getSessionId() == activeCall || session.remoteAddress.isEmpty() ||
            session.callState == kCallStateRinging)
            continue;
        addItem(tr("Line %1: %2").arg(session.lineId + 1).arg(session.displayName), session.remoteAddress);
        // addItem fills only the text and Qt::UserRole, so the session id is added to the row just
        // appended.
        setItemData(count() - 1, session.getSessionId(), kSessionIdRole);
    }
}
