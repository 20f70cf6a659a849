#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// A grouped command in its stored data-shaping form,
// "SHAPE {detail query}  AS child COMPUTE child BY 'column', ...": the detail rows are grouped
// by the named columns, each group carrying its detail rows under the child name.
struct ShapeCommand {
    QString detailSql;
    QString childName;
    QStringList groupColumns;

    // Nothing when text is not a SHAPE command; throws db::DbError when it is one that cannot
    // be read.
    static std::optional<ShapeCommand> parse(const QString& text);
};
