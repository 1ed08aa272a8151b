// The common part of the two editable combo composites: the hint scheme
// (while the field is empty and unfocused the hint is the editor's
// placeholder; once focused or filled it moves to the label below) and the
// value behind a chosen entry.
#pragma once

#include "agent/widgets/InputFrame.h"

#include <QString>

class QComboBox;
class QLabel;

class CEditableComboFrame : public CInputFrame {
    Q_OBJECT
public:
    // The hint; the label below is cleared.
    void setPlaceholderText(const QString& text);
    // The Qt::UserRole value of the item whose text equals the current text
    // exactly, when it is a non-empty text; otherwise the current text.
    QString currentValue() const;

    QComboBox* comboBox() const { return m_comboBox; }
    QLabel* titleLabel() const { return m_titleLabel; }
    QLabel* altTextLabel() const { return m_altTextLabel; }

public slots:
    // Text chosen or set while the hint is the placeholder moves the hint
    // below the editor.
    void onCurrentIndexChanged(const QString& text);

protected:
    // Takes the combo (editable from then on) as the editor.
    CEditableComboFrame(QComboBox* comboBox, const char* editorName, const char* titleName, const char* altTextName,
                        Qt::Alignment titleAlignment, QWidget* parent);

    // Empties the edit text (and with resetIndex the selection); unless the
    // editor has focus, the hint is the editor's placeholder again.
    void clearText(bool resetIndex);
    // False where the hint stays out of the label on focus in.
    virtual bool hintOnFocusIn() const { return true; }

    void editorFocusOut() override;
    void editorFocusIn() override;

private:
    void showHintBelow();

    QLabel* m_titleLabel;
    QLabel* m_altTextLabel;
    QString m_hintText;
    QComboBox* m_comboBox;
};
