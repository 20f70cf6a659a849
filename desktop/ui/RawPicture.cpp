/*
 * Turns an image into a flat byte form and back. encode writes a 12-byte header and the rows of
 * 32-bit pixels, and chooses the opaque form when no pixel is translucent. decode and view both go
 * through readHeader, which accepts data only when its magic, sides and exact length agree. decode
 * copies the rows into a new image. view wraps the bytes in place when they are aligned for 32-bit
 * words and falls back to decode otherwise.
 */
#include "desktop/ui/RawPicture.h"

#include <cstdint>
#include <cstring>
#include <optional>

namespace RawPicture {

namespace {

constexpr char kTranslucent[4] = {'A', 'R', 'G', 'B'};
constexpr char kOpaque[4] = {'X', 'R', 'G', 'B'};
constexpr qsizetype kMagicSize = sizeof kTranslucent;
// The magic and then the width and height: 4 + 2 × 4 = 12 bytes.
constexpr qsizetype kHeaderSize = kMagicSize + 2 * sizeof(std::uint32_t);
// Large enough for any picture of the program, small enough that the size cannot overflow.
constexpr std::uint32_t kMaxSide = 8192;

// An image without an alpha channel counts as opaque at once. Otherwise every pixel is read as
// ARGB32, and the first alpha below 255 ends the scan.
bool opaque(const QImage& image) {
    if (!image.hasAlphaChannel())
        return true;
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x)
            if (qAlpha(row[x]) != 255)
                return false;
    }
    return true;
}

struct Header {
    QImage::Format format = QImage::Format_Invalid;
    int width = 0;
    int height = 0;
};

// The picture's form and size, when data is a whole picture in this form.
std::optional<Header> readHeader(QByteArrayView data) {
    if (data.size() < kHeaderSize)
        return std::nullopt;
    Header header;
    if (std::memcmp(data.data(), kTranslucent, kMagicSize) == 0)
        header.format = QImage::Format_ARGB32_Premultiplied;
    else if (std::memcmp(data.data(), kOpaque, kMagicSize) == 0)
        header.format = QImage::Format_RGB32;
    else
        return std::nullopt;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::memcpy(&width, data.data() + kMagicSize, sizeof width);
    std::memcpy(&height, data.data() + kMagicSize + sizeof width, sizeof height);
    // With both sides at most 8192, the pixel bytes reach at most 8192 × 4 × 8192 = 268,435,456,
    // so the length sum below cannot overflow.
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide)
        return std::nullopt;
    // Only the exact length is accepted: a 2 × 3 picture needs 12 + 2 × 4 × 3 = 36 bytes, and a
    // byte more or less is refused.
    if (data.size() != kHeaderSize + qsizetype(width) * 4 * qsizetype(height))
        return std::nullopt;
    header.width = int(width);
    header.height = int(height);
    return header;
}

} // namespace

QByteArray encode(const QImage& image) {
    const bool isOpaque = opaque(image);
    // The translucent form is stored premultiplied, the same format decode gives back, so the
    // bytes go over unchanged.
    const QImage pixels = image.convertToFormat(isOpaque ? QImage::Format_RGB32
                                                         : QImage::Format_ARGB32_Premultiplied);
    const auto width = static_cast<std::uint32_t>(pixels.width());
    const auto height = static_cast<std::uint32_t>(pixels.height());
    const qsizetype rowBytes = qsizetype(width) * 4;
    // Every byte is written below, header first and then the rows, so no fill is needed. A null
    // image gives a header with zero sides, which readHeader refuses.
    QByteArray data(kHeaderSize + rowBytes * height, Qt::Uninitialized);
    char* out = data.data();
    std::memcpy(out, isOpaque ? kOpaque : kTranslucent, kMagicSize);
    std::memcpy(out + kMagicSize, &width, sizeof width);
    std::memcpy(out + kMagicSize + sizeof width, &height, sizeof height);
    out += kHeaderSize;
    for (int y = 0; y < pixels.height(); ++y, out += rowBytes)
        std::memcpy(out, pixels.constScanLine(y), rowBytes);
    return data;
}

QImage decode(QByteArrayView data) {
    const std::optional<Header> header = readHeader(data);
    if (!header)
        return {};
    const qsizetype rowBytes = qsizetype(header->width) * 4;
    // Copied row by row: the data need not be aligned as an image's pixels must be.
    QImage image(header->width, header->height, header->format);
    const char* in = data.data() + kHeaderSize;
    for (int y = 0; y < image.height(); ++y, in += rowBytes)
        std::memcpy(image.scanLine(y), in, rowBytes);
    return image;
}

QImage view(QByteArrayView data) {
    const std::optional<Header> header = readHeader(data);
    if (!header)
        return {};
    const auto* pixels = reinterpret_cast<const uchar*>(data.data() + kHeaderSize);
    // A QImage over these bytes needs its pixels aligned as 32-bit words, so a misaligned buffer
    // takes the copying path instead.
    if (reinterpret_cast<quintptr>(pixels) % alignof(std::uint32_t) != 0)
        return decode(data);
    return QImage(pixels, header->width, header->height, header->width * 4, header->format);
}

} // namespace RawPicture
