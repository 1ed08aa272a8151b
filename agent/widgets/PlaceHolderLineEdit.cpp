#include "PlaceHolderLineEdit.h"

#include "FocusButtons.h"

#include <QHBoxLayout>
#include <QLabel>

CPlaceHolderLineEdit::CPlaceHolderLineEdit(QWidget* parent)
    : QLineEdit(parent), menuButton(new CToolButtonFocus(this)), clearButton(new CToolButtonFocus(this)),
      searchButton(new CToolButtonFocus(this)), searchLabel(new QLabel(this))
{
    menuButton->setObjectName(objectName() + "_BtnMenu");
    menuButton->setProperty("name", "Menu");
    menuButton->setCursor(Qt::ArrowCursor);
    menuButton->setPopupMode(QToolButton::InstantPopup);
    menuButton->hide();

    clearButton->setAccessibleName(tr("Clear text"));
    clearButton->setObjectName(objectName() + "_BtnClear");
    clearButton->setProperty("name", "Clear");
    clearButton->setCursor(Qt::ArrowCursor);
    clearButton->hide();

    searchButton->setAccessibleName(tr("Start search"));
    searchButton->setProperty("name", "SearchBtn");
    searchButton->hide();

    searchLabel->setProperty("name", "Search");
    searchLabel->hide();

    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(menuButton);
    layout->addWidget(searchButton);
    layout->addWidget(searchLabel);
    layout->addStretch();
    layout->addWidget(clearButton);

    connect(clearButton, &QToolButton::clicked, this, &CPlaceHolderLineEdit::clearText);
    connect(searchButton, &QToolButton::clicked, this, &CPlaceHolderLineEdit::searchClicked);
    connect(this, &QLineEdit::textChanged, this, &CPlaceHolderLineEdit::showClearBtn);
}

void CPlaceHolderLineEdit::setSearchButtonVisible(bool visible)
{
    searchButtonShown = visible;
    searchButton->setVisible(visible);
    updateTextMargins();
}

void CPlaceHolderLineEdit::setSearchLabelVisible(bool visible)
{
    searchLabelShown = visible;
    searchLabel->setVisible(visible);
    updateTextMargins();
}

void CPlaceHolderLineEdit::clearText()
{
    setText(QString());
    emit textCleared();
}

void CPlaceHolderLineEdit::showClearBtn(const QString& text)
{
    if (text.isEmpty()) {
        // The right margin stays reserved until the next recompute.
        clearButton->hide();
        return;
    }
    clearButton->show();
    updateTextMargins();
}

void CPlaceHolderLineEdit::updateTextMargins()
{
    int left = 0;
    if (menuButtonShown)
        left += menuButton->width();
    if (searchButtonShown)
        left += searchButton->width();
    if (searchLabelShown)
        left += searchLabel->width();
    const int right = clearButton->isHidden() ? 0 : clearButton->width();
    setTextMargins(left, -1, right, -1);
}
