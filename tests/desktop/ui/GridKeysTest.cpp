// The grid editor's keys: the shortcuts its menus show, finding an item by any part of its name,
// and cells that only F2, Enter or a click on the selected cell open for editing.

#include "tests/desktop/ui/GridFixture.h"

#include "desktop/ui/CompanionHelp.h"
#include "desktop/ui/GridModel.h"
#include "desktop/ui/frmEditDialog.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabBar>
#include <QTableView>
#include <QTest>

namespace {

using platform::MessageAnswer;
using GridKeysTest = GridFixture;
using Rows = QList<QStringList>;

// The user clicks the row's Unit cell, then presses the key in the grid.
void clickRow(QTableView* view, int row) {
    const QRect cell = view->visualRect(view->model()->index(row, GridModel::UnitColumn));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_EQ(view->currentIndex().row(), row);
    ASSERT_EQ(QApplication::focusWidget(), view);
}

QLineEdit* openEditor(QTableView* view) {
    auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    return box && box->parent() == view->viewport() ? box : nullptr;
}

TEST_F(GridKeysTest, TheMenusShowTheirShortcuts) {
    open();
    const QList<std::pair<const char*, const char*>> shortcuts = {
        {"Print", "Ctrl+P"}, {"EditItem", "Ctrl+E"},   {"Refresh", "F5"},
        {"Quit", "Ctrl+Q"},  {"Find", "Ctrl+F"},       {"DeleteItem", "Del"},
        {"Undo", "Ctrl+Z"},  {"Redo", "Ctrl+Shift+Z"}, {"HelpContents", "F1"},
    };
    QList<QAction*> inMenus;
    for (QAction* menu : grid().menuBar()->actions())
        inMenus += menu->menu()->actions();
    for (const auto& [name, keys] : shortcuts) {
        auto* action = grid().findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr) << name;
        EXPECT_EQ(action->shortcut().toString(), QString::fromLatin1(keys)) << name;
        EXPECT_TRUE(inMenus.contains(action)) << name;
    }
}

// Each key pressed in the grid on a selected cell (Bread's quantity on its store's tab).
TEST_F(GridKeysTest, KeysOnASelectedCell) {
    struct Case {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool opensCellEditor;
    };
    const QList<Case> cases = {
        {"a stray letter", Qt::Key_X, Qt::NoModifier, false},
        {"a stray digit", Qt::Key_7, Qt::NoModifier, false},
        {"Space", Qt::Key_Space, Qt::NoModifier, false},
        {"F2", Qt::Key_F2, Qt::NoModifier, true},
        {"Enter", Qt::Key_Return, Qt::NoModifier, true},
        {"Enter of the keypad", Qt::Key_Enter, Qt::KeypadModifier, true},
    };
    open();
    clickTab(QStringLiteral("Trader Joe's"));
    const Rows before = stored(QStringLiteral("select * from shoppinglists order by id"));
    for (const Case& key : cases) {
        SCOPED_TRACE(key.what);
        QTableView* view = gridView();
        clickRow(view, 0);
        view->setCurrentIndex(view->model()->index(0, GridModel::QuantityColumn));
        QTest::keyClick(view, key.key, key.modifiers);
        QLineEdit* editor = openEditor(view);
        EXPECT_EQ(editor != nullptr, key.opensCellEditor);
        if (editor) {
            EXPECT_EQ(editor->text(), QStringLiteral("1"));
            QTest::keyClick(editor, Qt::Key_Escape);
        }
        EXPECT_EQ(shownRows()[0][0], QStringLiteral("1"));
    }
    EXPECT_EQ(stored(QStringLiteral("select * from shoppinglists order by id")), before);
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(GridKeysTest, CommandKeys) {
    open();
    clickTab(QStringLiteral("Trader Joe's"));
    QTableView* view = gridView();
    clickRow(view, 1); // Peas

    // Ctrl+E edits the selected item in the form.
    QTest::keyClick(view, Qt::Key_E, Qt::ControlModifier);
    ASSERT_NE(editForm(), nullptr);
    EXPECT_TRUE(editForm()->isVisible());
    EXPECT_EQ(editForm()->findChild<QComboBox*>(QStringLiteral("cmbItemName"))->currentText(),
              QStringLiteral("Peas_50%"));
    editForm()->hide();
    grid().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&grid()));
    clickRow(view, 1);

    // F5 reads the table again and stays on the tab.
    folder.query(database, QStringLiteral("update shoppinglists set qtytobuy = 9 where id = 7"));
    QTest::keyClick(view, Qt::Key_F5);
    EXPECT_EQ(shownColumn(GridModel::QuantityColumn), (QStringList{"1", "9"}));
    EXPECT_EQ(grid().getcurrentstore(), QStringLiteral("Trader Joe's"));

    // Ctrl+P and Ctrl+Q ask the program for its print dialog and its end.
    QSignalSpy print(&grid(), &EditGrid::printRequested);
    QSignalSpy quit(&grid(), &EditGrid::quitRequested);
    clickRow(view, 1);
    QTest::keyClick(view, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(print.count(), 1);
    QTest::keyClick(view, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quit.count(), 1);

    // Delete asks first; No keeps the item.
    fake.answer(MessageAnswer::No);
    QTest::keyClick(view, Qt::Key_Delete);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].startsWith("This will permanently delete this item"));
    EXPECT_EQ(shownRows().size(), 2);
    fake.answer(MessageAnswer::Yes);
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_EQ(shownColumn(GridModel::ItemColumn), QStringList{"Bread"});
    EXPECT_EQ(stored(QStringLiteral("select count(*) from shoppinglists where id = 7")),
              Rows{{"0"}});
}

TEST_F(GridKeysTest, F1OpensTheCompanionsHelpPageInstalledInItsFolder) {
    open();
    QTest::keyClick(gridView(), Qt::Key_F1);
    ASSERT_EQ(fake.webPages().size(), 1);
    const QUrl page = fake.webPages()[0];
    EXPECT_TRUE(page.isLocalFile());
    EXPECT_EQ(page.fragment(), QStringLiteral("Contents"));
    EXPECT_EQ(page.toLocalFile(),
              QDir(folder.applicationFolder()).filePath(CompanionHelp::kFileName));
    QFile installed(page.toLocalFile());
    ASSERT_TRUE(installed.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(installed.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("<title>Basketeer PC Companion Help</title>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<a name=\"Contents\">")));
    EXPECT_TRUE(messages().isEmpty());

    // An older page is replaced by this program's; a page no browser takes is said.
    installed.close();
    folder.writeFile(page.toLocalFile(), "old");
    fake.failWebPages(true);
    QTest::keyClick(gridView(), Qt::Key_F1);
    EXPECT_EQ(QString::fromUtf8(folder.readFile(page.toLocalFile())), text);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("The help page %1 could not be opened: no web "
                                                     "browser was found on this computer.")
                                          .arg(page.toLocalFile())});
}

TEST_F(GridKeysTest, CtrlFFindsAnItemByAnyPartOfItsName) {
    open();
    QTableView* view = gridView();
    clickRow(view, 0);
    QTest::keyClick(view, Qt::Key_F, Qt::ControlModifier);
    auto* find = child<QLineEdit>("txtFind");
    ASSERT_EQ(QApplication::focusWidget(), find);
    const auto selected = [&] {
        return view->currentIndex().siblingAtColumn(GridModel::ItemColumn).data().toString();
    };

    // Within a name, letter case aside, on the rows shown; Enter goes on to the next.
    QTest::keyClicks(find, QStringLiteral("RIC"));
    EXPECT_EQ(selected(), QStringLiteral("Apricots"));
    QTest::keyClick(find, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(find, QStringLiteral("ea"));
    EXPECT_EQ(selected(), QStringLiteral("Bread"));
    QTest::keyClick(find, Qt::Key_Return);
    EXPECT_EQ(selected(), QStringLiteral("Tea"));

    // An item not on the list is found in its store's catalog.
    QTest::keyClick(find, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(find, QStringLiteral("pple"));
    EXPECT_EQ(grid().getcurrentstore().toLower(), QStringLiteral("kroger"));
    EXPECT_EQ(selected(), QStringLiteral("apples"));
    EXPECT_EQ(QApplication::focusWidget(), find);

    // No item holds it: the window says so at its foot, and nothing moves.
    QTest::keyClicks(find, QStringLiteral("zz"));
    EXPECT_EQ(selected(), QStringLiteral("apples"));
    EXPECT_EQ(grid().statusBar()->currentMessage(),
              QStringLiteral("No item's name holds \"pplezz\"."));
    // Escape goes back to the grid.
    QTest::keyClick(find, Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), view);
    EXPECT_TRUE(messages().isEmpty());
}

} // namespace
