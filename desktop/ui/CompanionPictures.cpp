#include "desktop/ui/CompanionPictures.h"

#include "desktop/ui/CompanionArt.h"
#include "desktop/ui/RawPicture.h"

#include <QResource>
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

namespace CompanionPictures {

// The pixels are stored uncompressed, so the resource's bytes are the picture itself. Should
// they be missing or damaged, the picture is drawn again.
QPixmap splash() {
    const QResource resource(compiledIn(QStringLiteral("splash.argb")));
    QImage picture;
    if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression)
        picture = RawPicture::decode(QByteArrayView(resource.data(), resource.size()));
    if (picture.isNull())
        picture = CompanionArt::paintSplash();
    return QPixmap::fromImage(std::move(picture));
}

QPixmap about() {
    return QPixmap(compiledIn(QStringLiteral("about.png")));
}

} // namespace CompanionPictures
