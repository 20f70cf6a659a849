#pragma once

#include <QDialog>
#include <QPixmap>
#include <QRect>
#include <QString>

class CShopApp;
class CSkinButton;

// About Basketeer (dialog 165): the About picture, a line about the program, the version
// painted into the picture's empty band, and an OK picture button.
class CAboutDlg : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kWidth = 240;
    static constexpr int kHeight = 268;
    // Where the picture (bitmap 222) is drawn, in pixels of the box.
    static constexpr QRect kPictureRect{7, 1, 220, 178};
    // Where the version is painted, left-aligned on the rectangle's first line; the picture
    // leaves this band empty for it.
    static constexpr QRect kVersionRect{QPoint(94, 100), QPoint(199, 317)};
    static inline const QString kLine = QStringLiteral("Your shopping list, in your pocket.");

    explicit CAboutDlg(CShopApp& app, QWidget* parent = nullptr);
    ~CAboutDlg() override;

    // Runs the box until OK; returns 1.
    int DoModal();

    // "version 4.11", from the application's version numbers.
    static QString VersionText();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QPixmap picture_;
    CSkinButton* ok_ = nullptr;
};
