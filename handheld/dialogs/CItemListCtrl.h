#pragma once

#include <QPoint>
#include <QTimer>
#include <QTreeView>

class QMenu;

// The main window's item list: one row per item, no header. A tap on a row selects it and makes
// it the current row for the item commands; a tap below the last row is ignored. Holding the
// pointer on a row (or a right click) selects it and opens the pop-up menu of item commands.
class CItemListCtrl : public QTreeView {
    Q_OBJECT
  public:
    // The pop-up menu's commands, in menu order.
    static constexpr int kEditCommand = 32791;
    static constexpr int kCheckCommand = 32803;
    static constexpr int kPlusOneCommand = 32778;
    static constexpr int kMinusOneCommand = 32779;
    static constexpr int kDeleteCommand = 32792;
    static constexpr int kCopyListCommand = 32789;
    // Commands that reach the list and are passed on to the parent unchanged.
    static constexpr int kClearListCommand = 32771;
    static constexpr int kAboutCommand = 32790;

    // How long the pointer has to stay down on a row before the menu opens.
    static constexpr int kHoldMilliseconds = 500;

    explicit CItemListCtrl(QWidget* parent = nullptr);

    // The row that the item commands act on; -1 when there is none.
    int SelectionMark() const;
    // Scrolls the row fully into view, selects it and makes it the selection mark. A row that
    // is not enabled (a heading) is never selected: the nearest item row is.
    void SelectRow(int row);
    // Whether the row shows an item that commands may act on.
    bool IsItemRow(int row) const;
    // Passes Clear List, About and Edit Item on to the parent as commands; false for any other.
    bool ForwardCommand(int command);

  signals:
    // A command chosen from the pop-up menu or passed on by ForwardCommand.
    void commandChosen(int command);
    // An ordinary tap on a row (no hold); pos is in the list's own coordinates.
    void tapped(QPoint pos);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    void OnHoldElapsed();
    void OpenMenu(QPoint viewportPos);

    QTimer holdTimer_;
    QPoint pressPos_;
    // A press on a row whose release is still to come; cleared by a hold.
    bool tapPending_ = false;
    // The press was ignored (below the last row) or became a hold: its release is swallowed.
    bool swallowRelease_ = false;
};
