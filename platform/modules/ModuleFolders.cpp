/*
 * Finds and loads modules: shared libraries opened on first use. moduleFolders lists where to
 * look, findInFolders picks the first folder holding the file, and loadModuleFunction loads that
 * file into the caller's QLibrary and resolves one function from it. Each step that fails returns
 * null and puts the reason in failure.
 */
#include "platform/modules/ModuleFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace platform {

namespace {

// The path of the program is read through /proc, which Linux provides.
QString programFolder() {
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // No application object yet: the running program's own file tells.
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

} // namespace

QStringList moduleFolders(const QString& buildFolder) {
    const QString folder = programFolder();
    QStringList folders{folder, QDir::cleanPath(folder + QStringLiteral("/../lib/basketeer")),
                        buildFolder};
    // When buildFolder is the program's own folder, as in the build tree, it is searched only
    // once.
    folders.removeDuplicates();
    return folders;
}

QString moduleFileName(const char* name) {
    return QStringLiteral("lib%1.so").arg(QLatin1String(name));
}

// Only regular files count, so a folder of the same name is passed over.
QString findInFolders(const QStringList& folders, const QString& fileName) {
    for (const QString& folder : folders) {
        const QString candidate = QDir(folder).filePath(fileName);
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return {};
}

QFunctionPointer loadModuleFunction(QLibrary& library, const QStringList& folders,
                                    const QString& fileName, const char* function,
                                    QString& failure) {
    const QString found = findInFolders(folders, fileName);
    if (found.isEmpty()) {
        // The message lists every folder searched, so the user can see where the file was
        // expected.
        failure = QStringLiteral("it is in none of the folders %1.")
                      .arg(folders.join(QStringLiteral(", ")));
        return nullptr;
    }
    // The caller's QLibrary holds the loaded file; the returned pointer belongs to it.
    library.setFileName(found);
    if (!library.load()) {
        failure = library.errorString();
        return nullptr;
    }
    if (const QFunctionPointer resolved = library.resolve(function))
        return resolved;
    library.unload();
    failure = QStringLiteral("%1 has no function %2.").arg(found, QLatin1String(function));
    return nullptr;
}

} // namespace platform
