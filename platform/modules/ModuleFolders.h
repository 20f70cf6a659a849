#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// Where a program looks for a library that it loads on first use (the server engine, the
// report previews): beside itself (in the build tree the libraries sit beside the programs),
// in <prefix>/lib/basketeer beside an installed program, and last in buildFolder, the folder
// the library was built into, where the test programs find it.
QStringList moduleFolders(const QString& buildFolder);

// lib<name>.so, the file of the module called name.
QString moduleFileName(const char* name);

// The file fileName in the first of folders that holds it; empty when none does.
QString findInFolders(const QStringList& folders, const QString& fileName);

} // namespace platform
