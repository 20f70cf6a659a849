/*
 * Prints money as US-English dollars with two decimals; the value overload gives nothing for null
 * and keeps a non-numeric text as stored.
 */
#include "desktop/report/MoneyFormat.h"

#include <QLocale>

#include <cmath>

QString formatMoney(double amount) {
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    // Rounding to cents first means -0.004 gives round(-0.4) = -0.0, which equals 0.0 and so
    // prints "$0.00". A non-finite result falls back to a plain number.
    const double cents = std::round(amount * 100.0);
    if (!std::isfinite(cents))
        return QString::number(amount);
    // No "-$0.00" for an amount that rounds to nothing.
    const double rounded = cents == 0.0 ? 0.0 : cents / 100.0;
    const QString digits = english.toString(std::fabs(rounded), 'f', 2);
    return (rounded < 0 ? QStringLiteral("-$") : QStringLiteral("$")) + digits;
}

QString formatMoney(const db::Value& value) {
    if (value.isNull())
        return {};
    const std::optional<double> amount = value.toReal();
    if (!amount)
        return value.toText();
    return formatMoney(*amount);
}
