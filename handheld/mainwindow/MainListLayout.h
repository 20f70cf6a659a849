#pragma once

#include <QRect>
#include <QString>

#include <array>

class CItemListCtrl;
class CShopApp;
class CSkinButton;
class CommandBar;
class DeptFilterBox;
class ItemListModel;
class QDialog;
class QLineEdit;
class QPushButton;
class QTabBar;

// The controls of the main window (dialog 138), made and placed as on the handheld's 240 by
// 268 screen above the command bar, each named by its id. The window connects them.
class MainListLayout {
  public:
    static constexpr int kWidth = 240;
    static constexpr int kHeight = 268;

    // The letters that the four jump buttons go to, in their order.
    static inline const std::array<QString, 4> kJumpLetters{
        QStringLiteral("A"), QStringLiteral("G"), QStringLiteral("L"), QStringLiteral("S")};

    explicit MainListLayout(QDialog& window, CShopApp& app);

    // The SnapAdd line.
    QLineEdit* snapAddText = nullptr;
    QLineEdit* snapAddQuantity = nullptr;
    CSkinButton* snapAddPlus = nullptr;
    CSkinButton* snapAddMinus = nullptr;
    CSkinButton* snapAddArrow = nullptr;
    CSkinButton* snapAddClear = nullptr;
    // The hidden Add button, which adds the SnapAdd box's name through the item editor.
    CSkinButton* addButton = nullptr;
    // The store tabs above the list, and the list.
    QTabBar* tabs = nullptr;
    ItemListModel* items = nullptr;
    CItemListCtrl* list = nullptr;
    // The letter buttons under the list (store tabs only) and the department filter.
    std::array<CSkinButton*, 4> letterButtons{};
    DeptFilterBox* deptBox = nullptr;
    // Enter ends the program through this hidden default button.
    QPushButton* phantomOk = nullptr;
    CommandBar* commandBar = nullptr;

  private:
    CSkinButton* PictureButton(int id, int normalFace, int pressedFace, QRect geometry);

    QDialog& window_;
    CShopApp& app_;
};
