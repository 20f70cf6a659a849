#pragma once

#include <QRect>

// Desktop window positions are given in twips: 15 twips are one pixel at 96 dpi.
namespace twips {

constexpr int kPerPixel = 15;

constexpr int toPixels(int twips) { return (twips + kPerPixel / 2) / kPerPixel; }

// A control's rectangle from its left, top, width and height in twips.
constexpr QRect rect(int left, int top, int width, int height) {
    return QRect(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
}

} // namespace twips
