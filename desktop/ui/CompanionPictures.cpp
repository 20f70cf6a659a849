#include "desktop/ui/CompanionPictures.h"

#include "desktop/ui/CompanionArt.h"
#include "desktop/ui/RawPicture.h"

#include <QString>

// Q_INIT_RESOURCE declares its function where it is used: not inside an unnamed namespace.
static QString compiledIn(const QString& name) {
    static const bool registered = [] {
        Q_INIT_RESOURCE(pictures);
        return true;
    }();
    (void)registered;
    return QStringLiteral(":/deskbridge/") + name;
}

// The splash's raw bytes, drawn when the program was built; aligned, so that the picture shows
// straight from them.
alignas(16) static const unsigned char kSplash[] = {
#include "splash.argb.inc"
};

namespace CompanionPictures {

// The pixmap keeps to the compiled-in bytes: nothing is decoded or copied. Should they be
// damaged, the picture is drawn again.
QPixmap splash() {
    QImage picture =
        RawPicture::view(QByteArrayView(reinterpret_cast<const char*>(kSplash), sizeof kSplash));
    if (picture.isNull())
        picture = CompanionArt::paintSplash();
    return QPixmap::fromImage(std::move(picture));
}

QPixmap about() {
    return QPixmap(compiledIn(QStringLiteral("about.png")));
}

} // namespace CompanionPictures
