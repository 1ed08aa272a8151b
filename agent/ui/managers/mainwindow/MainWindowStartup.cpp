// The main window while the core starts: the start-up's current step in the
// place of the call panels, which replace it when the UI manager adds them.
#include "agent/ui/managers/mainwindow/MainWindow.h"
#include "agent/ui/managers/mainwindow/MainWindowForm.h"

#include <QLabel>
#include <QVBoxLayout>

void CWEQMainWindow::setStartupProgress(const QString& text)
{
    const QString name = objectName() + "_StartupProgress";
    auto* label = ui->m_pCentralWidget->findChild<QLabel*>(name);
    if (text.isEmpty()) {
        delete label;
        return;
    }
    if (!label) {
        auto* layout = ui->m_pCentralWidget->layout();
        if (!layout)
            layout = new QVBoxLayout(ui->m_pCentralWidget);
        label = new QLabel(ui->m_pCentralWidget);
        label->setObjectName(name);
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
    }
    label->setText(text);
}
