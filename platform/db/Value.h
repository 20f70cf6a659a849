#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <type_traits>
#include <variant>

namespace db {

// One field value as the database holds it: null, whole number, real number or text.
class Value {
public:
    enum class Type { Null, Integer, Real, Text };

    Value() = default;
    Value(std::int64_t v) : data_(v) {}
    Value(int v) : data_(static_cast<std::int64_t>(v)) {}
    // Any other whole number type, such as Qt's qint64 (long long where std::int64_t is long).
    template <typename Whole>
        requires(std::is_integral_v<Whole> && !std::is_same_v<Whole, bool> &&
                 !std::is_same_v<Whole, int> && !std::is_same_v<Whole, std::int64_t>)
    Value(Whole v) : data_(static_cast<std::int64_t>(v)) {}
    Value(double v) : data_(v) {}
    Value(QString v) : data_(std::move(v)) {}
    Value(const char* v) : data_(QString::fromUtf8(v)) {}

    Type type() const { return static_cast<Type>(data_.index()); }
    bool isNull() const { return type() == Type::Null; }

    // Whole numbers as their decimal digits, real numbers in the shortest form that reads back
    // to the same number, null as the empty text.
    QString toText() const;
    // The value as a whole number: text is read as a decimal number; null and text that is
    // not a number give nothing.
    std::optional<std::int64_t> toInteger() const;
    std::optional<double> toReal() const;

    bool operator==(const Value& other) const = default;

private:
    std::variant<std::monostate, std::int64_t, double, QString> data_;
};

} // namespace db
