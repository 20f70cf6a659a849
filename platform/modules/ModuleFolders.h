#pragma once

#include <QLibrary>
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

// Loads the module file fileName from the first of folders that holds it into library, and
// finds its function of that name. Null when it cannot, with why in failure ("it is in none of
// the folders …", the loader's reason, or "<file> has no function <name>.") and the library
// unloaded again, so that a file put right later is loaded afresh.
QFunctionPointer loadModuleFunction(QLibrary& library, const QStringList& folders,
                                    const QString& fileName, const char* function,
                                    QString& failure);

} // namespace platform
