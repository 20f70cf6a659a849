#pragma once

#include "platform/db/Value.h"

#include <QString>

// A condition that a record set's find looks for in one column, as the desktop's finds are
// written: "ItemName like 'ap*'" (the text begins with the given text, letter case ignored)
// and "ID = 12".
class FindCondition {
  public:
    static FindCondition beginsWith(QString column, QString text);
    // Numbers compare by value, texts without regard to letter case; null matches nothing.
    static FindCondition equals(QString column, db::Value value);

    const QString& column() const { return column_; }
    bool matches(const db::Value& value) const;

  private:
    enum class Kind { BeginsWith, Equals };
    FindCondition(Kind kind, QString column, db::Value wanted)
        : kind_(kind), column_(std::move(column)), wanted_(std::move(wanted)) {}

    Kind kind_;
    QString column_;
    db::Value wanted_;
};
