#pragma once
// A directory or a file chosen with the system's chooser: the path, read
// only, under the label, a browse button beside them. The file frame takes
// only a file whose suffix fits its filter; any other is refused with an
// error box, after which the chooser opens again until the user picks a
// fitting file or cancels. A cancelled chooser changes nothing.
#include "LabelledConfigFrame.h"

class QLineEdit;
class QPushButton;

// The form both share.
class PathFrame : public LabelledConfigFrame {
    Q_OBJECT
public:
    explicit PathFrame(QWidget* parent = nullptr);

    QVariant getValue() const override;
    // Shows the path with native separators.
    void setValue(const QVariant& value) override;
    void setButtonText(const QString& text);

protected:
    QLineEdit* m_pPathLineEdit;
    QPushButton* m_pPushButton;
};

class DirectoryPathFrame : public PathFrame {
    Q_OBJECT
public:
    explicit DirectoryPathFrame(QWidget* parent = nullptr);

    void setValue(const QVariant& value) override;

private slots:
    void onButtonPressed();

private:
    QString m_directoryPath;
};

class FilePathFrame : public PathFrame {
    Q_OBJECT
public:
    explicit FilePathFrame(QWidget* parent = nullptr);

    void setLabelText(const QString& text) override;
    void setButtonText(const QString& text);
    // Patterns such as "*.p12" or "*", several joined by ";".
    void setFileFilter(const QString& filter) { m_fileFilter = filter; }
    void setDialogCaption(const QString& caption) { m_dialogCaption = caption; }

    // Whether a pattern of the filter accepts the suffix: "*" any, any other
    // pattern when it equals the suffix without its "*." (case-sensitive),
    // so an empty filter accepts only a file without suffix.
    static bool acceptsSuffix(const QString& filter, const QString& suffix);

signals:
    void filePathChanged(const QString& path);

private slots:
    void onButtonPressed();

private:
    QString m_fileFilter;
    QString m_dialogCaption;
};
