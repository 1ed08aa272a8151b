#include "DialValidator.h"

QDialValidator::QDialValidator(QObject* parent) : QValidator(parent), m_forbidden("[^A-Za-z0-9-,#'+*()']") {}

QValidator::State QDialValidator::validate(QString& input, int& /*position*/) const
{
    input.remove(m_forbidden);
    return Acceptable;
}
