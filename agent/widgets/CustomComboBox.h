// A plain selection field: a title, the styled combo box and a hidden hint
// label below, in a frame whose "state" follows focus and hover. The items
// carry their values under Qt::UserRole.
#pragma once

#include "agent/widgets/InputFrame.h"

#include <QStringList>
#include <QVariant>

class CStyledComboBox;
class QLabel;

class CCustomComboBox : public CInputFrame {
    Q_OBJECT
public:
    explicit CCustomComboBox(QWidget* parent = nullptr);

    void clear();
    QVariant currentData() const;
    // The index of the item whose value equals the value exactly; -1 if none.
    int findData(const QString& value) const;
    QString currentText() const;
    void setCurrentIndex(int index);
    // Replace the items; the combo's accessible description lists the texts
    // joined by "; ". With values, only as many items as both lists hold.
    void setItems(const QStringList& texts);
    void setItems(const QStringList& texts, const QStringList& values);
    // An empty title hides the title label.
    void setTitle(const QString& text);

    CStyledComboBox* comboBox() const { return m_comboBox; }

signals:
    void currentIndexChanged(const QString& text);
    void currentIndexChanged(int index);

protected:
    void editorFocusOut() override;
    void editorFocusIn() override;

private:
    QLabel* m_titleLabel;
    QLabel* m_altTextLabel;
    CStyledComboBox* m_comboBox;
};
