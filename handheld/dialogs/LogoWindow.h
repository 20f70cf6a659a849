#pragma once

#include "handheld/dialogs/CDecodedBitmap.h"

#include <QWidget>

#include <memory>

// The start-up logo: drawn at its own size at (8, 40) of the screen until the main window
// covers it. Nothing is shown when the picture is missing or cannot be decoded.
class LogoWindow : public QWidget {
    Q_OBJECT
public:
    static std::unique_ptr<QWidget> showFrom(const QString& localPath);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    explicit LogoWindow(CDecodedBitmap bitmap);
    CDecodedBitmap bitmap_;
};
