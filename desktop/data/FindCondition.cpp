/*
 * Tests one column value against a condition built by beginsWith or equals. beginsWith is a prefix
 * match ignoring letter case. equals compares by numeric value when either side is a number, and
 * otherwise by text ignoring case.
 */
#include "desktop/data/FindCondition.h"

namespace {

bool isNumber(const db::Value& value) {
    return value.type() == db::Value::Type::Integer || value.type() == db::Value::Type::Real;
}

} // namespace

FindCondition FindCondition::beginsWith(QString column, QString text) {
    return FindCondition(Kind::BeginsWith, std::move(column), db::Value(std::move(text)));
}

FindCondition FindCondition::equals(QString column, db::Value value) {
    return FindCondition(Kind::Equals, std::move(column), std::move(value));
}

bool FindCondition::matches(const db::Value& value) const {
    // Null on either side never matches, even null against null.
    if (value.isNull() || wanted_.isNull())
        return false;
    if (kind_ == Kind::BeginsWith)
        return value.toText().startsWith(wanted_.toText(), Qt::CaseInsensitive);
    // If either side is a number, both are read as reals; when a side gives no number, the match
    // fails.
    if (isNumber(value) || isNumber(wanted_)) {
        const std::optional<double> have = value.toReal();
        const std::optional<double> want = wanted_.toReal();
        return have && want && *have == *want;
    }
    return value.toText().compare(wanted_.toText(), Qt::CaseInsensitive) == 0;
}
