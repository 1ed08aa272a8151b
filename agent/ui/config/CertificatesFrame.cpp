/*
 * Shows a list of certificates with an add and a remove button below it, and passes the clicks on
 * as signals. The entries come from a model handed in through setCertificatesModel, which also
 * attaches onSelectionChanged to the selection model that belongs to it. That slot sets whether
 * the remove button can be used. The frame itself does not change the model.
 */
#include "CertificatesFrame.h"

#include "FrameParts.h"
#include "agent/widgets/FocusButtons.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// The button belongs to the parent widget, so the frame never deletes it explicitly.
CToolButtonFocus* IconButton(const char* objectName, const char* name, QWidget* parent)
{
    auto* button = new CToolButtonFocus(parent);
    button->setObjectName(objectName);
    button->setProperty("name", name);
    button->setFixedSize(24, 24);
    return button;
}

} // namespace

CertificatesFrame::CertificatesFrame(QWidget* parent)
    : LabelledConfigFrame(parent), m_pCertListView(new QListView(this)),
      m_pAddToolButton(IconButton("m_pAddToolButton", "Add", this)),
      m_pDeleteToolButton(IconButton("m_pDeleteToolButton", "Remove", this))
{
    ConfigFrameParts::SetPanelShape(*this, "CertificatesFrame", 0);
    resize(520, 200);
    setMinimumSize(520, 150);
    setMaximumSize(800, 200);
    m_pMainTextLabel->setText("TextLabel");
    m_pAltTextLabel->setText("TextLabel");
    setAccessibleControl(m_pCertListView);

    m_pCertListView->setObjectName("m_pCertListView");
    m_pCertListView->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
    m_pCertListView->setMinimumSize(200, 111);
    // Mirrors the view, which puts its vertical scroll bar on the left side.
    m_pCertListView->setLayoutDirection(Qt::RightToLeft);
    m_pCertListView->setSelectionMode(QAbstractItemView::MultiSelection);
    m_pCertListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Nothing can be selected before a model is set; from then on onSelectionChanged decides.
    m_pDeleteToolButton->setEnabled(false);

    auto* labels = new QVBoxLayout;
    labels->setObjectName("m_pLabelVLayout");
    labels->setSpacing(6);
    labels->addWidget(m_pMainTextLabel);
    labels->addWidget(m_pAltTextLabel);
    labels->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto* view = new QVBoxLayout;
    view->setObjectName("m_pCertViewVLayout");
    view->setSpacing(6);
    view->addWidget(m_pCertListView);
    auto* buttons = new QHBoxLayout;
    buttons->setObjectName("m_pButtonLayout");
    buttons->setSpacing(4);
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttons->addWidget(m_pAddToolButton);
    buttons->addWidget(m_pDeleteToolButton);
    auto* grid = new QGridLayout(this);
    grid->setObjectName("gridLayout");
    ConfigFrameParts::SetFrameMargins(*grid);
    grid->addLayout(labels, 0, 0);
    grid->addLayout(view, 0, 1);
    grid->addLayout(buttons, 1, 1);

    connect(m_pAddToolButton, &QToolButton::clicked, this, &CertificatesFrame::addCertButtonClicked);
    connect(m_pDeleteToolButton, &QToolButton::clicked, this, &CertificatesFrame::deleteCertButtonClicked);
}

void CertificatesFrame::setCertificatesModel(QAbstractItemModel* model)
{
    // Setting a model gives the view a new selection model but does not delete the old one.
    // Without this, a later change in the old one would still call onSelectionChanged.
    if (QItemSelectionModel* old = m_pCertListView->selectionModel())
        old->disconnect(this);
    // Drops the connections from the view's own signals, whoever made them, so code that listens
    // to the view has to connect again after each call.
    m_pCertListView->disconnect();
    m_pCertListView->setModel(model);
    if (!m_pCertListView->selectionModel())
        return;
    // Has to follow setModel, because the selection model to listen to is created there.
    connect(m_pCertListView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CertificatesFrame::onSelectionChanged);
}

// Null until a model has been set. Fetch it again after each setCertificatesModel, since the
// earlier pointer then refers to the replaced selection.
QItemSelectionModel* CertificatesFrame::certificatesSelectionModel() const
{
    return m_pCertListView->selectionModel();
}

void CertificatesFrame::onSelectionChanged(const QItemSelection&, const QItemSelection&)
{
    // Asks for the whole selection instead of using the reported differences: with two rows
    // selected, deselecting one still leaves the button enabled.
    m_pDeleteToolButton->setEnabled(m_pCertListView->selectionModel()->hasSelection());
}
