/*
 * Reads and writes one column of the bound record set's current row. Engine errors become
 * CAdoException codes: -16 for reads, -15 for writes, and -11 for values that do not fit a 32-bit
 * whole number.
 */
#include "handheld/data/CAdoField.h"

#include "handheld/data/CAdoException.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"

#include <limits>

namespace {

// Shared by both getters, so every failed read raises -16 carrying the engine's message.
const db::Value& readValue(const db::Recordset& recordset, int column) {
    try {
        return recordset.value(column);
    } catch (const db::DbError& e) {
        throw CAdoException(CAdoException::ValueReadFailed, e.message());
    }
}

} // namespace

QString CAdoField::GetName() const { return recordset_.fieldName(column_); }

QString CAdoField::GetValueAsText() const { return readValue(recordset_, column_).toText(); }

long CAdoField::GetValueAsLong() const {
    const std::optional<std::int64_t> number = readValue(recordset_, column_).toInteger();
    // Accepts only the 32-bit signed range. 2147483648 raises -11 even where long is 64 bits wide,
    // and so does a value with no whole-number form.
    if (!number || *number < std::numeric_limits<std::int32_t>::min() ||
        *number > std::numeric_limits<std::int32_t>::max())
        throw CAdoException(CAdoException::ValueConversionFailed);
    return long(*number);
}

void CAdoField::SetValue(const QString& text) {
    try {
        recordset_.setValue(column_, db::Value(text));
    } catch (const db::DbError& e) {
        throw CAdoException(CAdoException::ValueWriteFailed, e.message());
    }
}

void CAdoField::SetValue(long number) {
    try {
        recordset_.setValue(column_, db::Value(std::int64_t(number)));
    } catch (const db::DbError& e) {
        throw CAdoException(CAdoException::ValueWriteFailed, e.message());
    }
}

void CAdoField::SetValue(double number) {
    try {
        recordset_.setValue(column_, db::Value(number));
    } catch (const db::DbError& e) {
        throw CAdoException(CAdoException::ValueWriteFailed, e.message());
    }
}
