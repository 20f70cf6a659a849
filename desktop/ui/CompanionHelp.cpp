#include "desktop/ui/CompanionHelp.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

// Q_INIT_RESOURCE declares its function where it is used: not inside a namespace.
static QByteArray compiledInPage() {
    static const bool registered = [] {
        Q_INIT_RESOURCE(help);
        return true;
    }();
    (void)registered;
    QFile page(QStringLiteral(":/deskbridge/help/") + CompanionHelp::kFileName);
    return page.open(QIODevice::ReadOnly) ? page.readAll() : QByteArray();
}

namespace CompanionHelp {

QString install(const QString& folder) {
    const QByteArray page = compiledInPage();
    const QString path = QDir(folder).filePath(kFileName);
    QFile installed(path);
    if (installed.open(QIODevice::ReadOnly) && installed.readAll() == page)
        return path;
    installed.close();
    // Written whole under a temporary name, so that the browser never finds half a page.
    QSaveFile file(path);
    if (page.isEmpty() || !QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly) ||
        file.write(page) != page.size() || !file.commit())
        return {};
    return path;
}

} // namespace CompanionHelp
