// The main window while the core starts: the start-up's current step in the
// place of the call panels, over them once the UI manager has set them, else
// in the empty central widget they replace.
#include "agent/ui/managers/mainwindow/MainWindow.h"
#include "agent/ui/managers/mainwindow/MainWindowForm.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// A label covering the widget it is made on, following its size: the
// window keeps laying out the covered widget, so the label changes no size.
class CoverLabel : public QLabel {
public:
    explicit CoverLabel(QWidget* covered) : QLabel(covered)
    {
        setAutoFillBackground(true);
        setGeometry(covered->rect());
        covered->installEventFilter(this);
        raise();
        show();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return QLabel::eventFilter(watched, event);
    }
};

} // namespace

void CWEQMainWindow::setStartupProgress(const QString& text)
{
    const QString name = objectName() + "_StartupProgress";
    auto* label = findChild<QLabel*>(name);
    if (text.isEmpty()) {
        delete label;
        return;
    }
    if (!label) {
        if (m_pCallPanels) {
            label = new CoverLabel(m_pCallPanels);
        } else {
            auto* layout = ui->m_pCentralWidget->layout();
            if (!layout)
                layout = new QVBoxLayout(ui->m_pCentralWidget);
            label = new QLabel(ui->m_pCentralWidget);
            layout->addWidget(label);
        }
        label->setObjectName(name);
        label->setAlignment(Qt::AlignCenter);
    }
    label->setText(text);
}
