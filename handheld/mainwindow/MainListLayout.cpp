/*
 * Builds every control of the main window as a child of the dialog, so the dialog owns them, and
 * keeps pointers in the public members for the window to connect. Most rectangles come from
 * dialogUnits. The tab strip, list, department box, its label and the command bar are sized in
 * pixels from kWidth, kHeight, size hints or one another. Every picture button goes through
 * PictureButton, which uses window_ and app_, so both are bound in the initializer list before the
 * body runs.
 */
#include "handheld/mainwindow/MainListLayout.h"

#include "handheld/app/CShopApp.h"
#include "handheld/dialogs/CItemListCtrl.h"
#include "handheld/dialogs/CSkinButton.h"
#include "handheld/dialogs/DialogUnits.h"
#include "handheld/mainwindow/CommandBar.h"
#include "handheld/mainwindow/DeptFilterBox.h"
#include "handheld/mainwindow/ItemListModel.h"
#include "handheld/mainwindow/MainListText.h"
#include "handheld/resources/ResourceIds.h"

#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabBar>

#include <algorithm>

MainListLayout::MainListLayout(QDialog& window, CShopApp& app) : window_(window), app_(app) {
    QFont dialogFont(QStringLiteral("Tahoma"));
    dialogFont.setStyleHint(QFont::SansSerif);
    dialogFont.setPixelSize(11);
    window.setFont(dialogFont);

    snapAddText = new QLineEdit(&window);
    snapAddText->setObjectName(QStringLiteral("1076"));
    snapAddText->setGeometry(dialogUnits(1, 1, 46, 12));

    snapAddQuantity = new QLineEdit(&window);
    snapAddQuantity->setObjectName(QStringLiteral("1087"));
    snapAddQuantity->setGeometry(dialogUnits(47, 1, 14, 12));
    // The pattern admits only digits and the empty text, so no sign can be typed; the upper limit
    // is left to the arrow's check.
    snapAddQuantity->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), &window));

    using namespace resources;
    snapAddPlus = PictureButton(1089, kPlus, kPlusPressed, dialogUnits(61, 1, 8, 6));
    snapAddMinus = PictureButton(1090, kMinus, kMinusPressed, dialogUnits(61, 7, 8, 6));
    snapAddArrow = PictureButton(1091, kArrow, kArrow, dialogUnits(69, 1, 10, 12));
    snapAddClear = PictureButton(1082, kClear, kClearPressed, dialogUnits(81, 1, 14, 10));

    tabs = new QTabBar(&window);
    tabs->setObjectName(QStringLiteral("1060"));
    tabs->setExpanding(false);
    tabs->setUsesScrollButtons(true);
    tabs->setElideMode(Qt::ElideNone);
    tabs->setDrawBase(true);
    tabs->setFocusPolicy(Qt::NoFocus);
    tabs->setFont(app.ListFont());
    // The strip's tabs sit above the list, which fills the rest of the strip's area.
    const QRect tabStrip = dialogUnits(0, 13, 141, 117);
    const QRect listArea = dialogUnits(0, 28, 138, 100);
    // The strip's height is the gap between its own top and the list's top, so the tabs end
    // exactly where the list begins.
    tabs->setGeometry(0, tabStrip.y(), kWidth, listArea.y() - tabStrip.y());

    // The small images of the rows: empty box, ticked box, and both with the coupon mark.
    std::array<QPixmap, 4> rowImages;
    const QList<QPixmap> images = loadImageList(kListImages, QSize(16, 16));
    // At most four images are taken, and if fewer load, the rest stay null pixmaps. Their order
    // must match rowImage: 0 empty, 1 ticked, 2 coupon, 3 ticked with coupon.
    std::copy_n(images.begin(), std::min<qsizetype>(images.size(), 4), rowImages.begin());
    items = new ItemListModel(rowImages, &window);
    list = new CItemListCtrl(&window);
    list->setModel(items);
    list->setGeometry(0, listArea.y(), kWidth, listArea.height());
    // The item column takes the width the other columns leave, so nothing scrolls sideways.
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setFont(app.ListFont());
    // The selection stays visible while another control has the focus.
    QPalette palette = list->palette();
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setBrush(QPalette::Inactive, role, palette.brush(QPalette::Active, role));
    list->setPalette(palette);

    auto* listSheet = new QLabel(&window);
    listSheet->setObjectName(QStringLiteral("ListSheet"));
    listSheet->setPixmap(loadBitmap(kListSheet));
    listSheet->setAlignment(Qt::AlignCenter);
    listSheet->setGeometry(dialogUnits(0, 131, 11, 10));

    const std::array<std::array<int, 3>, 4> letterFaces{{{1083, kJumpAf, kJumpAfPressed},
                                                         {1084, kJumpGk, kJumpGkPressed},
                                                         {1085, kJumpLr, kJumpLrPressed},
                                                         {1086, kJumpSz, kJumpSzPressed}}};
    for (std::size_t i = 0; i < letterFaces.size(); ++i) {
        const auto& [id, normalFace, pressedFace] = letterFaces[i];
        CSkinButton* button =
            PictureButton(id, normalFace, pressedFace, dialogUnits(11 + 12 * int(i), 131, 13, 9));
        button->hide();
        button->setEnabled(false);
        letterButtons[i] = button;
    }

    // The label gets the room its text needs; the box still reaches the right edge.
    deptBox = new DeptFilterBox(&window);
    auto* deptLabel = new QLabel(QStringLiteral("Dept:"), &window);
    const QRect labelArea = dialogUnits(63, 132, 19, 8);
    const QRect deptArea = dialogUnits(82, 130, 57, 99);
    // The box keeps its planned left edge unless the label's text needs more room. With the label
    // at, say, 100 px and a 35 px hint, the box starts at 138 px even if planned at 130.
    const int deptLeft = std::max(deptArea.x(), labelArea.x() + deptLabel->sizeHint().width() + 3);
    // The width leaves 2 px before kWidth. The height is the size hint's, so deptArea's 99-unit
    // height is not used.
    deptBox->setGeometry(deptLeft, deptArea.y(), kWidth - 2 - deptLeft,
                         deptBox->sizeHint().height());
    // The label runs from its planned left edge to 3 px before the box, at the box's height, so
    // its right-aligned, centred text sits beside the box.
    deptLabel->setGeometry(labelArea.x(), deptBox->y(), deptLeft - 3 - labelArea.x(),
                           deptBox->height());
    deptLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    deptBox->addItem(MainListText::kAllItems);

    addButton = PictureButton(1015, kAdd, kAddPressed, dialogUnits(42, 147, 17, 10));
    addButton->hide();
    addButton->setEnabled(false);

    phantomOk = new QPushButton(&window);
    phantomOk->setObjectName(QStringLiteral("1059"));
    phantomOk->setGeometry(dialogUnits(5, 147, 20, 10));
    phantomOk->hide();

    commandBar = new CommandBar(&window);
    commandBar->setGeometry(0, kHeight, kWidth, CommandBar::kHeight);
}

CSkinButton* MainListLayout::PictureButton(int id, int normalFace, int pressedFace,
                                           QRect geometry) {
    // Parented to the dialog, the button takes no focus and is not auto-default, so focus never
    // makes it the default button. The normal face is passed again as the third face.
    auto* button = new CSkinButton(app_, &window_);
    button->setObjectName(QString::number(id));
    button->setGeometry(geometry);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    button->SetupButton(normalFace, pressedFace, normalFace, CSkinButton::kStretch, false, 4);
    return button;
}
