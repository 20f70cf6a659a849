/*
 * Converts a Value between null, whole number, real number and text, choosing by the type it
 * holds. Any conversion that cannot give a number returns nullopt rather than zero. toInteger
 * first reads text as a whole number; failing that, it reads it through toReal and rounds.
 */
#include "platform/db/Value.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace db {

QString Value::toText() const {
    switch (type()) {
    case Type::Null:
        return {};
    case Type::Integer:
        return QString::number(std::get<std::int64_t>(data_));
    case Type::Real:
        // With the shortest form, 0.1 prints as "0.1", not as the full binary expansion.
        return QString::number(std::get<double>(data_), 'g', QLocale::FloatingPointShortest);
    case Type::Text:
        return std::get<QString>(data_);
    }
    return {};
}

std::optional<std::int64_t> Value::toInteger() const {
    switch (type()) {
    case Type::Null:
        return std::nullopt;
    case Type::Integer:
        return std::get<std::int64_t>(data_);
    case Type::Real: {
        // std::round rounds halves away from zero: 2.5 gives 3, -2.5 gives -3.
        const double d = std::round(std::get<double>(data_));
        // The bounds lie just inside the int64 range (about ±9.22e18), so the cast below is always
        // defined; NaN and infinities give nothing.
        if (!std::isfinite(d) || d < -9.2e18 || d > 9.2e18)
            return std::nullopt;
        return static_cast<std::int64_t>(d);
    }
    case Type::Text: {
        const QString text = std::get<QString>(data_).trimmed();
        bool ok = false;
        const qlonglong whole = text.toLongLong(&ok);
        if (ok)
            return whole;
        // Text such as "3.7" fails the whole-number read, is read as 3.7 and rounds to 4; "1e3"
        // gives 1000.
        const std::optional<double> real = Value(text).toReal();
        if (!real)
            return std::nullopt;
        return Value(*real).toInteger();
    }
    }
    return std::nullopt;
}

std::optional<double> Value::toReal() const {
    switch (type()) {
    case Type::Null:
        return std::nullopt;
    case Type::Integer:
        return static_cast<double>(std::get<std::int64_t>(data_));
    case Type::Real:
        return std::get<double>(data_);
    case Type::Text: {
        bool ok = false;
        const double d = std::get<QString>(data_).trimmed().toDouble(&ok);
        // Text such as "inf" parses but is not finite, so it gives nothing.
        if (!ok || !std::isfinite(d))
            return std::nullopt;
        return d;
    }
    }
    return std::nullopt;
}

} // namespace db
