#pragma once

#include <QString>

// The companion's help page, which it keeps in its application folder beside its sounds and
// list, where the user's browser opens it.
namespace CompanionHelp {

inline const QString kFileName = QStringLiteral("BasketeerCompanionHelp.htm");

// Writes the page into the folder when it is missing or differs from this program's own (an
// older program's); returns its path, or an empty text when it cannot be written.
QString install(const QString& folder);

} // namespace CompanionHelp
