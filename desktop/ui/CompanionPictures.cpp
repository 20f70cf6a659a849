#include "desktop/ui/CompanionPictures.h"

#include <QString>

static QPixmap compiledIn(const QString& name) {
    static const bool registered = [] {
        Q_INIT_RESOURCE(pictures);
        return true;
    }();
    (void)registered;
    return QPixmap(QStringLiteral(":/deskbridge/") + name);
}

namespace CompanionPictures {

QPixmap splash() {
    return compiledIn(QStringLiteral("splash.png"));
}

QPixmap about() {
    return compiledIn(QStringLiteral("about.png"));
}

} // namespace CompanionPictures
