// deskbridge-make-pictures: draws the companion's pictures into files at build time.
// Usage: deskbridge-make-pictures <picture> <file> [<picture> <file>...]
// with <picture> one of splash, about, icon-<size>; the file's name ending gives its format,
// ".argb" the program's raw pixels (RawPicture), ".argb.inc" the same bytes as the elements of
// an array that the program compiles in.
#include "desktop/ui/CompanionArt.h"
#include "desktop/ui/RawPicture.h"

#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QSaveFile>

#include <cstdio>

namespace {

QImage drawPicture(const QString& name) {
    if (name == QLatin1String("splash"))
        return CompanionArt::paintSplash();
    if (name == QLatin1String("about"))
        return CompanionArt::paintAbout();
    if (name.startsWith(QLatin1String("icon-"))) {
        bool isNumber = false;
        const int size = name.mid(5).toInt(&isNumber);
        if (isNumber && size > 0 && size <= 1024)
            return CompanionArt::paintIcon(size);
    }
    return {};
}

bool writeRaw(const QImage& picture, const QString& fileName, QString& error) {
    const QByteArray data = RawPicture::encode(picture);
    QSaveFile file(fileName);
    if (file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit())
        return true;
    error = file.errorString();
    return false;
}

// The raw bytes as decimal array elements, a line of them at a time.
bool writeArrayElements(const QImage& picture, const QString& fileName, QString& error) {
    const QByteArray data = RawPicture::encode(picture);
    QByteArray text;
    text.reserve(data.size() * 4);
    for (qsizetype i = 0; i < data.size(); ++i) {
        text += QByteArray::number(static_cast<unsigned char>(data[i]));
        text += (i % 32 == 31) ? ",\n" : ",";
    }
    QSaveFile file(fileName);
    if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit())
        return true;
    error = file.errorString();
    return false;
}

bool writePicture(const QImage& picture, const QString& fileName, QString& error) {
    if (fileName.endsWith(QLatin1String(".argb")))
        return writeRaw(picture, fileName, error);
    if (fileName.endsWith(QLatin1String(".argb.inc")))
        return writeArrayElements(picture, fileName, error);
    QImageWriter writer(fileName);
    if (writer.write(picture))
        return true;
    error = writer.errorString();
    return false;
}

} // namespace

int main(int argc, char** argv) {
    // Nothing is shown: draw without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.size() % 2 != 0) {
        std::fprintf(stderr,
                     "usage: deskbridge-make-pictures <splash|about|icon-SIZE> <file>...\n");
        return 2;
    }
    for (qsizetype i = 0; i < args.size(); i += 2) {
        const QImage picture = drawPicture(args[i]);
        if (picture.isNull()) {
            std::fprintf(stderr, "unknown picture: %s\n", qPrintable(args[i]));
            return 2;
        }
        QString error;
        if (!writePicture(picture, args[i + 1], error)) {
            std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(args[i + 1]),
                         qPrintable(error));
            return 1;
        }
    }
    return 0;
}
