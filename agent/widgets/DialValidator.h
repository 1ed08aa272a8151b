// The validator of dial strings: every character other than the letters A
// to Z and a to z, the digits and - , # ' + * ( ) is removed as it is typed
// or inserted, so a dial string is never refused.
#pragma once

#include <QRegExp>
#include <QValidator>

class QDialValidator : public QValidator {
    Q_OBJECT
public:
    explicit QDialValidator(QObject* parent = nullptr);

    // Strips the forbidden characters; always Acceptable.
    State validate(QString& input, int& position) const override;

private:
    QRegExp m_forbidden;
};
