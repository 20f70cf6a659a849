#pragma once

#include <QObject>
#include <QString>

#include <functional>

class CShopApp;
class MainListLayout;
class QLineEdit;

// The SnapAdd line of the main window: the name box, which completes what is typed from the
// stored names, the quantity box with its + and - buttons, the arrow that puts the named item
// on the list with that quantity (or opens the item editor for a name that is not stored), and
// Clr. The window lends it the few operations it needs.
class SnapAddLine : public QObject {
  public:
    // What the line asks of the main window.
    struct Window {
        // Runs one user action, reporting an error of the database that ends it.
        std::function<void(const std::function<void()>& action)> runAction;
        std::function<QString()> storeFilter;
        std::function<void()> reloadList;
        std::function<void()> focusList;
        // Runs the add-item flow with this name, and what the window does afterwards.
        std::function<void(const QString& name)> addItem;
    };

    SnapAddLine(CShopApp& app, const MainListLayout& controls, Window window);

    // The boxes' texts as last read or to be written.
    const QString& Text() const { return text_; }
    // Reads both boxes, as the window reads its controls.
    void ReadBoxes();
    // Writes the changed texts only, so that writing does not count as the user's typing.
    void WriteBoxes();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void OnChanged();
    void OnPlus();
    void OnMinus();
    void OnArrow();
    void OnClear();
    void OnAdd();
    // Lowers the on-screen keyboard, empties the boxes and gives the list the focus.
    void End();

    CShopApp& app_;
    Window window_;
    QLineEdit* textBox_;
    QLineEdit* quantityBox_;
    QString text_;
    QString quantity_;
};
