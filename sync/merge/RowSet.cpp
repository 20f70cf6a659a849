#include "sync/merge/RowSet.h"

namespace syncservice {

int RowSet::columnIndex(const QString& name) const {
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The engine's rules for a declared type: one naming text or none takes any value.
bool RowSet::takesAnyValue(int c) const {
    const QString type = declaredTypes.value(c).toUpper();
    return type.isEmpty() || type.contains(QStringLiteral("CHAR")) ||
           type.contains(QStringLiteral("CLOB")) || type.contains(QStringLiteral("TEXT")) ||
           type.contains(QStringLiteral("BLOB"));
}

bool RowSet::canHold(int c, const db::Value& value) const {
    if (value.type() != db::Value::Type::Text || value.toText().trimmed().isEmpty())
        return true;
    return takesAnyValue(c) || value.toReal().has_value();
}

} // namespace syncservice
