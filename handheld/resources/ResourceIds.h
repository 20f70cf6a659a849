#pragma once

#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QRgb>
#include <QSize>
#include <QString>

#include <array>

// The handheld program's pictures, found by the numbers its windows use. The 16-colour
// pictures are drawn as XPM text in handheld/resources/bitmaps; the full-colour ones are
// drawn in code (handheld/resources/artwork) when the program is built.
namespace resources {

// Bitmap numbers and what each picture shows (width x height in pixels).
enum Bitmap : int {
    kToolbar = 131,         // 112 x 15: the seven 16 x 15 toolbar pictures, see kToolbarButtons
    kTitleStrip = 184,      // 245 x 16: the main window's hidden title strip
    kListSheet = 191,       // 16 x 16: a small list sheet, beside the letter buttons
    kAddPressed = 196,      // 30 x 19: the word Add, pressed
    kAdd = 197,             // 30 x 19: the word Add
    kClear = 198,           // 25 x 20: the letters Clr
    kClearPressed = 199,    // 25 x 20: the letters Clr, pressed
    kButton = 200,          // 43 x 22: a plain face; the button's caption is drawn over it
    kButtonPressed = 201,   // 42 x 21: the plain face, pressed
    kListImagesLarge = 202, // 128 x 32: the four list images at 32 x 32, on magenta
    kListImages = 203,      // 64 x 16: empty box, ticked box, box with coupon mark, ticked box
                            // with coupon mark, 16 x 16 each, on magenta
    kJumpAfPressed = 206,   // 22 x 15: a-f, pressed
    kJumpAf = 207,          // 22 x 15: a-f
    kJumpGk = 208,          // 22 x 15: g-k
    kJumpLr = 209,          // 21 x 15: l-r
    kJumpSz = 210,          // 22 x 15: s-z
    kJumpGkPressed = 211,   // 22 x 15: g-k, pressed
    kJumpSzPressed = 212,   // 22 x 15: s-z, pressed
    kJumpLrPressed = 213,   // 22 x 15: l-r, pressed
    kCouponMark = 214,      // 8 x 7: the green coupon mark of the item editor
    kArrow = 215,           // 17 x 19: the blue arrow (one face for both states)
    kPlus = 217,            // 11 x 6: plus sign
    kPlusPressed = 218,     // 11 x 6: plus sign, pressed
    kMinus = 219,           // 11 x 6: minus sign
    kMinusPressed = 220,    // 11 x 6: minus sign, pressed
    kAboutPicture = 222,    // 220 x 178, full colour: the About box's picture
};

// Icon 128: the window's big and small icon (32 x 32).
inline constexpr int kIcon = 128;

// The colour that the list images (202, 203) use for "no colour": magenta.
inline constexpr QRgb kTransparentColour = 0xffff00ffu;

// The resource path of a bitmap (":/handheld/bitmaps/200"); empty for a number that has no
// picture.
QString bitmapPath(int id);
// ":/handheld/icons/128".
QString iconPath();
// The bitmap as stored (the list images keep their magenta); null for a number without one.
QPixmap loadBitmap(int id);
// A strip of pictures (131, 202, 203) cut into pictures of the given size, left to right,
// with magenta made transparent.
QList<QPixmap> loadImageList(int id, QSize imageSize);
// Icon 128 as a window icon.
QIcon windowIcon();

// The toolbar (toolbar 131), left to right: the command it sends, its picture in bitmap 131
// (-1 for the separator) and its tool tip.
struct ToolbarButton {
    int command;
    int image;
    const char* toolTip;
};
inline constexpr QSize kToolbarImageSize{16, 15};
inline constexpr std::array<ToolbarButton, 8> kToolbarButtons{{
    {32778, 0, "Quantity + 1"},
    {32779, 1, "Quantity - 1"},
    {32780, 2, "New Item"},
    {32782, 3, "Delete Item"},
    {32781, 4, "Edit Item"},
    {32801, 5, "Show Needed Items Only"},
    {0, -1, nullptr},
    {57670, 6, "Help"},
}};

} // namespace resources
