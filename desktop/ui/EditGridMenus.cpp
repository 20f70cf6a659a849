/*
 * Builds the grid editor's menu bar and its fixed tool bar on the window in one pass, and returns
 * the find box so the window can keep it. A local helper makes each named action with its shortcut
 * and connects it to the lent command only when that command is set. The Undo and Redo actions
 * come from the history and are placed in both the Edit menu and the tool bar, not made here. The
 * Find action is made without a handler and wired at the end, once the find box exists, to focus
 * the box and select its text.
 */
#include "desktop/ui/EditGridMenus.h"

#include "desktop/ui/GridHistory.h"
#include "desktop/ui/Twips.h"

#include <QAction>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QToolBar>

QLineEdit* EditGridMenus::build(QMainWindow& window, GridHistory& history,
                                const Commands& commands) {
    // The handler is copied into the slot, so it lives as long as the connection; the window is
    // the context object, so the connection goes when the window is destroyed.
    const auto addAction = [&window](QMenu* menu, const QString& name, const QString& text,
                                     const QKeySequence& shortcut, std::function<void()> handler) {
        QAction* action = menu->addAction(text);
        action->setObjectName(name);
        action->setShortcut(shortcut);
        // An empty std::function leaves the action unconnected, so triggering it does nothing.
        if (handler)
            QObject::connect(action, &QAction::triggered, &window, [handler] { handler(); });
        return action;
    };

    QMenu* file = window.menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("FileMenu"));
    addAction(file, QStringLiteral("Print"), QStringLiteral("&Print..."), QKeySequence::Print,
              commands.print);
    addAction(file, QStringLiteral("Refresh"), QStringLiteral("&Refresh"), QKeySequence(Qt::Key_F5),
              commands.refresh);
    file->addSeparator();
    addAction(file, QStringLiteral("Quit"), QStringLiteral("&Quit"),
              QKeySequence(Qt::CTRL | Qt::Key_Q), commands.quit);

    QMenu* edit = window.menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("EditMenu"));
    // The same QAction objects go on the tool bar below, so their enabled state and text match in
    // both places.
    edit->addAction(history.undoAction());
    edit->addAction(history.redoAction());
    edit->addSeparator();
    addAction(edit, QStringLiteral("EditItem"), QStringLiteral("&Edit Item..."),
              QKeySequence(Qt::CTRL | Qt::Key_E), commands.editItem);
    // Wired once the find box is made, on the tool bar.
    QAction* findAction =
        addAction(edit, QStringLiteral("Find"), QStringLiteral("&Find..."), QKeySequence::Find, {});

    QMenu* tools = window.menuBar()->addMenu(QStringLiteral("Tools"));
    tools->setObjectName(QStringLiteral("Tools"));
    addAction(tools, QStringLiteral("ClearList"), QStringLiteral("Clear List"), {},
              commands.clearList);
    addAction(tools, QStringLiteral("Sync"), QStringLiteral("Sync"), {}, commands.sync);
    // The grid takes the Delete key for itself, with its own question.
    addAction(tools, QStringLiteral("DeleteItem"), QStringLiteral("Delete Item"),
              QKeySequence::Delete, commands.deleteItem);
    addAction(tools, QStringLiteral("ClearCoupons"), QStringLiteral("Clear Coupons"), {},
              commands.clearCoupons);

    QMenu* help = window.menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("HelpMenu"));
    addAction(help, QStringLiteral("HelpContents"), QStringLiteral("&Contents"),
              QKeySequence::HelpContents, commands.help);

    QToolBar* bar = window.addToolBar(QStringLiteral("Edit"));
    bar->setObjectName(QStringLiteral("EditBar"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addAction(history.undoAction());
    bar->addAction(history.redoAction());
    bar->addSeparator();
    auto* find = new QLineEdit(bar);
    find->setObjectName(QStringLiteral("txtFind"));
    find->setPlaceholderText(QStringLiteral("Find an item"));
    find->setClearButtonEnabled(true);
    // The box is capped at 2400 twips in pixels so it does not stretch across the tool bar.
    find->setMaximumWidth(twips::toPixels(2400));
    bar->addWidget(find);
    // The platform's Find key focuses the box and selects its text, so the next keys replace the
    // last search.
    QObject::connect(findAction, &QAction::triggered, &window, [find] {
        find->setFocus(Qt::ShortcutFocusReason);
        find->selectAll();
    });
    return find;
}
