#pragma once
// The first-run wizard's last page: setup completed, press Launch.
#include <QDialog>

class QLabel;

class ReadyDialog : public QDialog {
    Q_OBJECT
public:
    explicit ReadyDialog(QWidget* parent);
    void retranslate();

signals:
    void exitClicked();
    void enterPressed();

public slots:
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* m_topic;
    QLabel* m_readyLabel;
};
