#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>

// A picture kept as its pixels, ready to show without decoding: a header of "ARGB" (premultiplied
// alpha) or "XRGB" (opaque), the width and the height (32 bits each, in the machine's order),
// then the rows of 32-bit pixels. The splash is shown the moment the program starts; reading a
// PNG there costs more than the rest of the splash together (the reader also loads every image
// plugin to ask it). An opaque picture is kept opaque, so that showing it checks no alpha.
namespace RawPicture {

QByteArray encode(const QImage& image);
// A null image when the data is not a whole picture in this form.
QImage decode(QByteArrayView data);
// The same picture over data's own pixels, without a copy, when they are aligned as an image's
// must be (decoded otherwise): data must outlive the image and every copy made of it, as the
// pixels compiled into the program do.
QImage view(QByteArrayView data);

} // namespace RawPicture
