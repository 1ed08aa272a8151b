// The five kinds of message box: error, network error, question (with an
// optional countdown to Yes), question with three answers, and edit.
#pragma once

#include "CustomMessageBox.h"

class QLineEdit;
class QTimer;

// One OK button that rejects: exec() returns 0.
class CCustomErrorMessageBox : public CCustomMessageBox {
    Q_OBJECT
public:
    CCustomErrorMessageBox(int titleKind, QWidget* parent = nullptr);
};

// A heading line beside the icon and the message below it; announces the
// end of the dialog with closeEvent().
class CCustomNetworkMessageBox : public CCustomMessageBox {
    Q_OBJECT
public:
    CCustomNetworkMessageBox(int titleKind, QWidget* parent = nullptr);

    void setHeading(const QString& heading);

signals:
    void closeEvent();

private slots:
    void dialogFinished(int result);

private:
    QLabel* headingLabel;
};

// No rejects (0), Yes accepts (1); with a countdown of zero or more, Yes
// counts down the seconds on its button and accepts when it runs out.
class CCustomQuestionMessageBox : public CCustomMessageBox {
    Q_OBJECT
public:
    CCustomQuestionMessageBox(int titleKind, QWidget* parent = nullptr, int countdown = -1);

public slots:
    void accept() override;

private slots:
    void onYesTimer();

private:
    QString yesText() const;
    void dropTimer();

    CPushButtonFocus* yesButton;
    int countdown;
    QTimer* yesTimer = nullptr;
};

// No, Yes and Always: userChoice 0, 1 or 2, then the result 0, 1 or 1.
class CCustomQuestionWithThreeAnswersMessageBox : public CCustomMessageBox {
    Q_OBJECT
public:
    CCustomQuestionWithThreeAnswersMessageBox(int titleKind, QWidget* parent = nullptr);

signals:
    void userChoice(int result);

private slots:
    void noClicked();
    void yesClicked();
    void alwaysClicked();
};

// A message with a line edit below it; text() gives the entry.
class CCustomEditMessageBox : public CCustomMessageBox {
    Q_OBJECT
public:
    CCustomEditMessageBox(int titleKind, QWidget* parent = nullptr, const QString& initialText = QString());

    QString text() const override;

private:
    QLineEdit* lineEdit;
};
