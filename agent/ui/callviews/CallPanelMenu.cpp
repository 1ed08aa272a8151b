// The call panel's "..." menu: each entry does what its button does and is
// offered while the face shows that button, enabled while the button is;
// transfer and conference open their entry with the number they name.
#include "agent/ui/callviews/CallPanel.h"
#include "agent/ui/callviews/CallPanelForm.h"
#include "agent/widgets/CustomEditableComboBox.h"
#include "agent/widgets/DynamicControlBox.h"
#include "agent/widgets/DynamicEditableComboBox.h"
#include "agent/widgets/FocusButtons.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QToolButton>

namespace {

struct MenuEntry {
    QAction* CallPanelForm::*action;
    CToolButtonFocus* CallPanelForm::*button;
    void (CallPanel::*trigger)();
};

// The Drop Call entry stays enabled whatever its button's state.
const MenuEntry kMenuEntries[] = {
    {&CallPanelForm::m_pActTransfer, &CallPanelForm::m_pBtnCallTransfer, &CallPanel::onInitTransferClicked},
    {&CallPanelForm::m_pActConference, &CallPanelForm::m_pBtnCallConference, &CallPanel::onInitConferenceClicked},
    {&CallPanelForm::m_pActCallAccept, &CallPanelForm::m_pBtnCallAccept, &CallPanel::onAcceptCallClicked},
    {&CallPanelForm::m_pActCallReject, &CallPanelForm::m_pBtnCallReject, &CallPanel::onRejectCallClicked},
    {&CallPanelForm::m_pActCallHold, &CallPanelForm::m_pBtnCallHold, &CallPanel::onHeldCallClicked},
    {&CallPanelForm::m_pActCallRetrieve, &CallPanelForm::m_pBtnCallRetrieve, &CallPanel::onRetrieveCallClicked},
    {&CallPanelForm::m_pActCompleteTransfer, &CallPanelForm::m_pBtnCompleteTransfer,
     &CallPanel::onCompleteTransferClicked},
    {&CallPanelForm::m_pActCompleteConf, &CallPanelForm::m_pBtnCompleteConf, &CallPanel::onCompleteConferenceClicked},
    {&CallPanelForm::m_pActServiceObservingDrop, &CallPanelForm::m_pBtnSODrop, &CallPanel::handleDropSOSession},
};

} // namespace

void CallPanel::setupCallMenu()
{
    for (const MenuEntry& entry : kMenuEntries) {
        QAction* action = (*ui).*entry.action;
        if (action == ui->m_pActTransfer || action == ui->m_pActConference)
            continue;
        connect(action, &QAction::triggered, this, entry.trigger);
    }
    connect(ui->m_pActTransfer, &QAction::triggered, this, [this] { openEntryFromCallMenu(true); });
    connect(ui->m_pActConference, &QAction::triggered, this, [this] { openEntryFromCallMenu(false); });
    connect(ui->m_pCallMenuMenu, &QMenu::aboutToShow, this, &CallPanel::updateCallMenu);
    // Nothing fills the work-code sub-menu: it is offered only with entries.
    ui->m_pAddCallWorkCodeMenu->menuAction()->setVisible(false);
    noteCallMenuEntries();
}

QString CallPanel::callMenuNumber(const CDynamicControlBox* box) const
{
    const QString number = box->currentValue().trimmed();
    return number.isEmpty() ? ui->m_pInputNumberBox->currentValue().trimmed() : number;
}

void CallPanel::updateCallMenu()
{
    const auto name = [this](QAction* action, const QString& caption, const CDynamicControlBox* box) {
        const QString number = callMenuNumber(box);
        const QString entry = number.isEmpty() ? caption : caption + ' ' + number;
        action->setText(entry + "...");
        action->setToolTip(entry);
    };
    name(ui->m_pActTransfer, tr("Transfer to"), ui->m_pTransferControlBox);
    name(ui->m_pActConference, tr("Conference with"), ui->m_pConferenceControlBox);
    for (const MenuEntry& entry : kMenuEntries)
        ((*ui).*entry.action)->setEnabled(((*ui).*entry.button)->isEnabled());
    ui->m_pActCallReject->setEnabled(true);
    // An entry already open is not opened again.
    if (!ui->m_pTransferControlBox->isHidden())
        ui->m_pActTransfer->setEnabled(false);
    if (!ui->m_pConferenceControlBox->isHidden())
        ui->m_pActConference->setEnabled(false);
}

void CallPanel::noteCallMenuEntries()
{
    bool any = false;
    for (const MenuEntry& entry : kMenuEntries) {
        const bool shown = !((*ui).*entry.button)->isHidden();
        ((*ui).*entry.action)->setVisible(shown);
        any = any || shown;
    }
    // A focused button that is disabled hands the focus on to the next
    // widget, often the number box, whose line edit then takes the keys of
    // the window's shortcuts (Ctrl+A selects its text instead of answering
    // the next call): the window itself keeps the keys instead.
    if (!any && ui->m_pCallMenu->hasFocus())
        ui->m_pCallMenu->clearFocus();
    ui->m_pCallMenu->setEnabled(any);
    updateCallMenu();
}

void CallPanel::openEntryFromCallMenu(bool transfer)
{
    CDynamicControlBox* box = transfer ? ui->m_pTransferControlBox : ui->m_pConferenceControlBox;
    const QString number = callMenuNumber(box);
    if (transfer)
        onInitTransferClicked();
    else
        onInitConferenceClicked();
    if (!number.isEmpty() && !box->isHidden())
        box->comboBox()->comboBox()->setEditText(number);
}
