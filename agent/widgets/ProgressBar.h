// The frameless modal "please wait" dialog with a spinner, a caption and a
// Cancel button. Escape does not close it; Cancel only tells the owner, who
// closes it with done() or cancelProgressBar(). The owner creates it once
// and reuses it.
#pragma once

#include <QDialog>
#include <memory>

struct ProgressDialogForm;

class CProgressBar : public QDialog {
    Q_OBJECT
public:
    explicit CProgressBar(QWidget* parent = nullptr);
    ~CProgressBar() override;

    void showProgress(const QString& caption, bool cancellable);
    // Re-enables Cancel and closes the dialog.
    void cancelProgressBar();

signals:
    void cancelButtonClicked();

public slots:
    void onCancelButtonClicked();
    // Cuts every receiver of cancelButtonClicked, then finishes the dialog.
    void done(int r) override;

protected slots:
    void reject() override;

private:
    std::unique_ptr<ProgressDialogForm> ui;
};
