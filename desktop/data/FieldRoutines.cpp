/*
 * Turns field values and typed text into numbers and texts for the item forms, and looks up a
 * department's order. readNumber strips a currency sign, then reads by the locale and, failing
 * that, by the C locale. NullToZero and ItemFields::price build on it, while ItemFields::quantity
 * reads without any currency sign. LookupDeptOrder opens the shared rsGetDeptOrder, finds rows by
 * department and closes it before returning.
 */
#include "desktop/data/FieldRoutines.h"

#include "desktop/data/DataEnvironment1.h"

#include <cmath>

QString StripSpecialChars(const QString& text) {
    QString stripped = text;
    // Works on a copy, so the caller's text is left as it was.
    stripped.remove(QLatin1Char('\''))
        .remove(QLatin1Char('"'))
        .remove(QLatin1Char('#'))
        .remove(QLatin1Char('*'));
    return stripped;
}

namespace {

// A number as the user writes it: by the regional settings, with or without their currency
// sign (before or after the amount), else in the plain form with a decimal point.
std::optional<double> readNumber(QString text, const QLocale& locale) {
    text = text.trimmed();
    // The locale's sign and the dollar sign are tried in turn, each stripped from the front, after
    // a minus, or from the end. E.g. "-$3" becomes "-3", and "$2.49" reads under any locale.
    for (const QString& sign : {locale.currencySymbol(), QStringLiteral("$")}) {
        if (sign.isEmpty())
            continue;
        if (text.startsWith(sign))
            text = text.mid(sign.size()).trimmed();
        else if (text.startsWith(QLatin1Char('-') + sign))
            text = QLatin1Char('-') + text.mid(sign.size() + 1).trimmed();
        else if (text.endsWith(sign))
            text = text.chopped(sign.size()).trimmed();
    }
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    double number = locale.toDouble(text, &ok);
    if (!ok)
        number = QLocale::c().toDouble(text, &ok);
    // Infinity and NaN texts can be parsed, so they are refused here.
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

} // namespace

std::optional<double> NullToZero(const db::Value& value, const QLocale& locale) {
    if (value.isNull())
        return 0.0;
    // Integer and real values go straight through toReal; only text goes through readNumber.
    if (value.type() != db::Value::Type::Text)
        return value.toReal();
    // A blank text counts as zero rather than as unreadable.
    if (value.toText().trimmed().isEmpty())
        return 0.0;
    return readNumber(value.toText(), locale);
}

QString NullToEmpty(const db::Value& value) {
    return value.toText();
}

int LookupDeptOrder(DataEnvironment1& data, const QString& dept, const QString& store) {
    ResultSet& orders = data.rsGetDeptOrder();
    orders.open();
    const auto orderHere = [&orders] {
        const std::optional<std::int64_t> order =
            orders.value(QStringLiteral("deptorder")).toInteger();
        // A DeptOrder with no integer value, or beyond 16 bits, gives -1, the same as no row
        // found.
        return order && *order >= -32768 && *order <= 32767 ? int(*order) : -1;
    };
    const FindCondition ofDept = FindCondition::equals(QStringLiteral("dept"), dept);
    int found = -1;
    // The first row of the department gives the fallback answer before any store is compared.
    if (orders.find(ofDept, FindStart::FirstRow)) {
        // Each store walks in its own order: the department's row in the item's own store
        // wins over the first row of another store.
        found = orderHere();
        // moveNext steps off the row just checked before the next find for the department. If no
        // row of the item's store is met, found keeps the first row's order.
        for (; !orders.isEof(); orders.moveNext()) {
            if (!orders.find(ofDept))
                break;
            if (orders.value(QStringLiteral("store"))
                    .toText()
                    .compare(store, Qt::CaseInsensitive) == 0) {
                found = orderHere();
                break;
            }
        }
    }
    // Closed so the shared result set is not left open for other callers.
    orders.close();
    return found;
}

namespace ItemFields {

std::optional<int> quantity(const QString& text, const QLocale& locale) {
    if (text.trimmed().isEmpty())
        return 0;
    bool ok = false;
    double number = locale.toDouble(text.trimmed(), &ok);
    if (!ok)
        number = QLocale::c().toDouble(text.trimmed(), &ok);
    // Fractions, negatives and anything above 32767 are refused: "2.5" and "-1" give nothing,
    // while "3.0" gives 3.
    if (!ok || !std::isfinite(number) || number != std::floor(number) || number < 0 ||
        number > kHighestQuantity)
        return std::nullopt;
    return int(number);
}

std::optional<double> price(const QString& text, const QLocale& locale) {
    if (text.trimmed().isEmpty())
        return 0.0;
    // A negative price would lower the list's total.
    const std::optional<double> number = readNumber(text, locale);
    // Bounds are 0 to kHighestPrice inclusive; e.g. "$2.49" reads as 2.49.
    if (!number || !std::isfinite(*number) || *number < 0 || *number > kHighestPrice)
        return std::nullopt;
    return number;
}

} // namespace ItemFields
