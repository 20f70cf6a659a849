#pragma once

#include "platform/db/Value.h"
#include "platform/device/DeviceFolder.h"

#include <QList>
#include <QString>

#include <functional>

class CAdoRecordset;

enum class RewriteOutcome { Written, NotRead, Failed };

// Opens the rows that select finds (its values bound) for writing, lets change set the
// values of each row and writes it back: every row in one transaction, so a failure part-way
// leaves the table as it was. NotRead when the table could not be opened or read.
RewriteOutcome rewriteRows(const platform::DeviceFolder& device, const QString& select,
                           const QList<db::Value>& params,
                           const std::function<void(CAdoRecordset& row)>& change);
