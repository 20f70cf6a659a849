#include "desktop/ui/RawPicture.h"

#include <cstdint>
#include <cstring>

namespace RawPicture {

namespace {

constexpr char kMagic[4] = {'A', 'R', 'G', 'B'};
constexpr qsizetype kHeaderSize = sizeof kMagic + 2 * sizeof(std::uint32_t);
// Large enough for any picture of the program, small enough that the size cannot overflow.
constexpr std::uint32_t kMaxSide = 8192;

} // namespace

QByteArray encode(const QImage& image) {
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const auto width = static_cast<std::uint32_t>(pixels.width());
    const auto height = static_cast<std::uint32_t>(pixels.height());
    const qsizetype rowBytes = qsizetype(width) * 4;
    QByteArray data(kHeaderSize + rowBytes * height, Qt::Uninitialized);
    char* out = data.data();
    std::memcpy(out, kMagic, sizeof kMagic);
    std::memcpy(out + sizeof kMagic, &width, sizeof width);
    std::memcpy(out + sizeof kMagic + sizeof width, &height, sizeof height);
    out += kHeaderSize;
    for (int y = 0; y < pixels.height(); ++y, out += rowBytes)
        std::memcpy(out, pixels.constScanLine(y), rowBytes);
    return data;
}

QImage decode(QByteArrayView data) {
    if (data.size() < kHeaderSize || std::memcmp(data.data(), kMagic, sizeof kMagic) != 0)
        return {};
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::memcpy(&width, data.data() + sizeof kMagic, sizeof width);
    std::memcpy(&height, data.data() + sizeof kMagic + sizeof width, sizeof height);
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide)
        return {};
    const qsizetype rowBytes = qsizetype(width) * 4;
    if (data.size() != kHeaderSize + rowBytes * qsizetype(height))
        return {};
    // Copied row by row: the data need not be aligned as an image's pixels must be.
    QImage image(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
    const char* in = data.data() + kHeaderSize;
    for (int y = 0; y < image.height(); ++y, in += rowBytes)
        std::memcpy(image.scanLine(y), in, rowBytes);
    return image;
}

} // namespace RawPicture
