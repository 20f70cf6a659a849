// basketeer-make-pictures: draws the full-colour pictures into files at build time.
// Usage: basketeer-make-pictures <picture> <file> [<picture> <file>...]
// with <picture> one of about, icon (32 pixels), icon-<size>, logo; the file's name ending gives its format.
#include "handheld/resources/artwork/Artwork.h"

#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>

#include <cstdio>

namespace {

QImage drawPicture(const QString& name) {
    if (name == QLatin1String("about"))
        return artwork::paintAboutPicture();
    if (name == QLatin1String("icon"))
        return artwork::paintIcon(32);
    if (name.startsWith(QLatin1String("icon-"))) {
        bool isNumber = false;
        const int size = name.mid(5).toInt(&isNumber);
        if (isNumber && size > 0 && size <= 1024)
            return artwork::paintIcon(size);
    }
    if (name == QLatin1String("logo"))
        return artwork::paintLogo();
    return {};
}

} // namespace

int main(int argc, char** argv) {
    // Nothing is shown: draw without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.size() % 2 != 0) {
        std::fprintf(stderr, "usage: basketeer-make-pictures <about|icon|icon-SIZE|logo> <file>...\n");
        return 2;
    }
    for (qsizetype i = 0; i < args.size(); i += 2) {
        const QImage picture = drawPicture(args[i]);
        if (picture.isNull()) {
            std::fprintf(stderr, "unknown picture: %s\n", qPrintable(args[i]));
            return 2;
        }
        QImageWriter writer(args[i + 1]);
        if (!writer.write(picture)) {
            std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(args[i + 1]),
                         qPrintable(writer.errorString()));
            return 1;
        }
    }
    return 0;
}
