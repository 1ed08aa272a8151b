#include "AboutDialog.h"

#include "agent/main/logger/trace/Trace.h"
#include "agent/ui/dialogs/BuildRevision.h"
#include "agent/widgets/ScreenPlacement.h"
#include "agent/widgets/WidgetResources.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <openssl/crypto.h>

namespace {

const char* const kApplicationVersion = "2.0.6.26.3004";

// The architecture this program was built for, with its leading space.
const char* BuildArchitecture()
{
    return sizeof(void*) == 8 ? " 64-bit" : " 32-bit";
}

// Sets two different names: the object name, by which setupUIWidgets finds the label, and the
// "name" property, which a style sheet can select on and which several labels share.
QLabel* AddLabel(QWidget* parent, const char* objectName, const char* styleName)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(objectName));
    label->setProperty("name", QString::fromLatin1(styleName));
    return label;
}

// A row "<spacer> <name label> <value label> <spacer>" in a frame of its own.
QFrame* AddInfoRow(QWidget* parent, const char* frameName, const char* layoutName, const char* labelName,
                   const char* valueName, const char* styleName, const QString& text)
{
    // The frame lets a whole row be hidden with one call. The value label stays empty here;
    // setupUIWidgets gives it its text.
    auto* frame = new QFrame(parent);
    frame->setObjectName(QString::fromLatin1(frameName));
    auto* row = new QHBoxLayout(frame);
    row->setObjectName(QString::fromLatin1(layoutName));
    row->setSpacing(6);
    row->setContentsMargins(0, 0, 0, 0);
    QLabel* label = AddLabel(frame, labelName, styleName);
    label->setText(text);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFocusPolicy(Qt::NoFocus);
    QLabel* value = AddLabel(frame, valueName, styleName);
    value->setFocusPolicy(Qt::NoFocus);
    // This expanding spacer and the one at the end share the spare width equally, which keeps the
    // two labels together in the middle.
    row->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row->addWidget(label);
    row->addWidget(value);
    row->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    return frame;
}

} // namespace

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent)
{
    WEQ_TRACE() << "Constructor";
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("AboutDialog"));
    resize(296, 250);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setProperty("name", QStringLiteral("mainWidget"));
    setWindowTitle(tr("About Qelto Agent"));
    QeltoWidgets::KeepOnScreen(*this);

    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    outer->setSpacing(0);
    outer->setContentsMargins(16, 16, 16, 16);
    // Holds the dialog at the size its layout asks for: the user cannot resize it, and it takes
    // less height when the revision rows are hidden. This size takes over from the one given to
    // resize above.
    outer->setSizeConstraint(QLayout::SetFixedSize);
    auto* rows = new QVBoxLayout();
    rows->setObjectName(QStringLiteral("verticalLayout_2"));
    rows->setSpacing(0);
    // Hands the inner layout to the outer one, and so to the dialog, before any widget is put into
    // it.
    outer->addLayout(rows);

    QLabel* logo = AddLabel(this, "m_pQeltoAgentLbl", "Logo");
    logo->setMinimumHeight(48);
    logo->setAlignment(Qt::AlignCenter);
    rows->addWidget(logo);
    rows->addWidget(AddInfoRow(this, "VersionFrame", "horizontalLayout_7", "m_pBuildVersionLbl", "m_pBuildVersionTxt",
                               "BuildInfo", tr("Qelto Agent version:")));
    QLabel* architecture = AddLabel(this, "m_pBuildArchTxt", "BuildInfo");
    architecture->setMinimumHeight(40);
    architecture->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Lets the label take the focus by Tab or click, unlike the labels of the info rows, which
    // refuse it.
    architecture->setFocusPolicy(Qt::StrongFocus);
    rows->addWidget(architecture);
    rows->addWidget(AddInfoRow(this, "QeltoAgentRevisionFrame", "horizontalLayout_8", "m_pQeltoAgentRevisionLbl",
                               "m_pQeltoAgentRevisionTxt", "ComponentInfo", tr("Qelto Agent revision:")));
    rows->addWidget(AddInfoRow(this, "CPRevisionFrame", "horizontalLayout_9", "m_pClienPlatformRevisionLbl",
                               "m_pClienPlatformRevisionTxt", "ComponentInfo", tr("Client Platform revision:")));
    rows->addWidget(AddInfoRow(this, "OpenSSLVersionFrame", "horizontalLayout_10", "m_pOpenSSLVersionLbl",
                               "m_pOpenSSLVersionTxt", "ComponentInfo", tr("OpenSSL version:")));
    QLabel* copyright = AddLabel(this, "m_pCopyRight", "CopyRight");
    copyright->setMinimumHeight(40);
    copyright->setAlignment(Qt::AlignCenter);
    copyright->setFocusPolicy(Qt::StrongFocus);
    rows->addWidget(copyright);

    // CustomizeWindowHint switches off the default window decorations, so that just the title and
    // the close button named here are requested. Changing the flags hides a widget that is already
    // shown, so this belongs before the first show.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Applied after the labels have their "name" property, because Qt does not restyle a widget by
    // itself when a property changes later.
    setStyleSheet(QeltoWidgets::StyleSheet());
    // Needs every label and frame to exist already, as it looks them up among the children.
    setupUIWidgets();
}

void AboutDialog::setupUIWidgets()
{
    WEQ_TRACE() << "Enter";
    setObjectName(QStringLiteral("AboutDialog"));
    // Each name looked up in this method must match the one given in the constructor. findChild
    // returns null for an unknown name and the result is used at once, so a rename has to be made
    // in both places.
    findChild<QLabel*>(QStringLiteral("m_pBuildVersionTxt"))->setText(QString::fromLatin1(kApplicationVersion));
    findChild<QLabel*>(QStringLiteral("m_pBuildArchTxt"))->setText(QString::fromLatin1(BuildArchitecture()));
    // The application and the client platform are built from one
    // repository: both rows show its revision, and neither is shown when
    // the build does not know it.
    const QString revision = QString::fromLatin1(BuildRevision());
    findChild<QLabel*>(QStringLiteral("m_pQeltoAgentRevisionTxt"))->setText(revision);
    findChild<QLabel*>(QStringLiteral("m_pClienPlatformRevisionTxt"))->setText(revision);
    // A hidden frame takes no room in the layout, so no gap is left. Showing it here opens no
    // window of its own, since it is a child of the dialog and appears together with it.
    findChild<QFrame*>(QStringLiteral("QeltoAgentRevisionFrame"))->setVisible(!revision.isEmpty());
    findChild<QFrame*>(QStringLiteral("CPRevisionFrame"))->setVisible(!revision.isEmpty());
    // Asks the library loaded at run time, so after an exchange of a shared OpenSSL library the
    // row shows the new version without a rebuild.
    findChild<QLabel*>(QStringLiteral("m_pOpenSSLVersionTxt"))
        ->setText(QString::fromLatin1(OpenSSL_version(OPENSSL_VERSION)));
    findChild<QLabel*>(QStringLiteral("m_pCopyRight"))->setText(tr("Copyright (c) Qelto. All rights reserved."));
}
