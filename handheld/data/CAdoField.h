#pragma once

#include <QString>

namespace db {
class Recordset;
}

// One column of the current row of a CAdoRecordset.
class CAdoField {
public:
    explicit CAdoField(db::Recordset& recordset) : recordset_(recordset) {}

    void Attach(int column) { column_ = column; }

    // "" when the name cannot be read.
    QString GetName() const;
    // Text unchanged, numbers in their text form, null as "". Raises -16 when there is no
    // value to read.
    QString GetValueAsText() const;
    // Raises -16 when there is no value to read, -11 when it is not a 4-byte whole number.
    long GetValueAsLong() const;
    // Raise -15 when the column cannot take the value.
    void SetValue(const QString& text);
    void SetValue(long number);
    void SetValue(double number);

private:
    db::Recordset& recordset_;
    int column_ = 0;
};
