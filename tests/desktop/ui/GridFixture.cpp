/*
 * Sets up a test fixture that builds a PC list, either as a file in a temporary folder or as a
 * database on the test server, opens an EditGrid over it, and drives its widgets as a user would.
 * The constructor chooses the list's path or address, sets a United States English locale and
 * makes the application folder the working folder; the destructor deletes the grid and puts both
 * back. open() must run before any widget accessor, since every one of them looks up a named child
 * of grid_. Helpers click, type and wait through QTest, and report failures with gtest macros.
 */
#include "tests/desktop/ui/GridFixture.h"
#include "tests/desktop/ui/UserTyping.h"

#include "desktop/ui/GridModel.h"
#include "desktop/ui/frmAddNewItem.h"
#include "desktop/ui/frmEditDialog.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTimer>

GridFixture::GridFixture(DbEngine engine)
    : server(engine == DbEngine::Server ? std::make_unique<PgTestDatabase>() : nullptr),
      database(server ? server->address() : folder.path(QStringLiteral("slist40.mdb"))),
      settings(folder.settingsFile()), data(settings, folder.applicationFolder()) {
    // previousLocale_ is default-constructed before this body runs, so it holds the default locale
    // from before this call, and the destructor restores it.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    previousFolder_ = QDir::currentPath();
    QDir::setCurrent(folder.applicationFolder());
}

GridFixture::~GridFixture() {
    // grid_ is a QPointer, so if the window has already been destroyed this deletes a null pointer
    // and does nothing.
    delete grid_.data();
    QLocale::setDefault(previousLocale_);
    QDir::setCurrent(previousFolder_);
}

// File leaves database at its file path. Server replaces it with a new database's address, so this
// must come before open(), which creates the list at database.
void GridFixture::putListOn(DbEngine engine) {
    if (engine == DbEngine::Server) {
        server_ = std::make_unique<PgTestDatabase>();
        database = server_->address();
    }
}

// The list must exist and settings must point at it before data resolves its path and the EditGrid
// is built over data.
EditGrid& GridFixture::open(const QList<PcItem>& items) {
    folder.createDatabase(database, items);
    settings.setFilePath(database);
    data.resolveDatabasePath();
    grid_ = new EditGrid(data, fake.services());
    grid_->show();
    grid_->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(grid_));
    return *grid_;
}

QLineEdit* GridFixture::addBox() const {
    return child<QLineEdit>("Text1");
}
QLineEdit* GridFixture::quantityBox() const {
    return child<QLineEdit>("qtytobuy");
}
QString GridFixture::unitLabel() const {
    return child<QLabel>("txtUnitOfPurchase")->text();
}
QTabBar* GridFixture::tabs() const {
    return child<QTabBar>("SSTab1");
}
QTableView* GridFixture::gridView() const {
    return child<QTableView>("DataGrid1");
}
QComboBox* GridFixture::departmentFilter() const {
    return child<QComboBox>("cmbDeptFilter");
}

// A hidden box reads as "(hidden)", so a test can tell it apart from a visible box that is empty.
QString GridFixture::subtotal() const {
    const QLineEdit* box = child<QLineEdit>("txtSubTotal");
    return box->isVisible() ? box->text() : QStringLiteral("(hidden)");
}

QStringList GridFixture::tabCaptions() const {
    QStringList captions;
    for (int i = 0; i < tabs()->count(); ++i)
        captions.append(tabs()->tabText(i));
    return captions;
}

// A caption that is not found gives index -1 and fails here; otherwise the tab's centre is
// clicked, and the tab must then be current.
void GridFixture::clickTab(const QString& caption) {
    const QStringList captions = tabCaptions();
    const int tab = int(captions.indexOf(caption));
    ASSERT_GE(tab, 0) << caption.toStdString();
    QTest::mouseClick(tabs(), Qt::LeftButton, {}, tabs()->tabRect(tab).center());
    ASSERT_EQ(tabs()->currentIndex(), tab);
}

// Each row holds the display text of the columns from QuantityColumn up to, but not including,
// ColumnCount.
QList<QStringList> GridFixture::shownRows() const {
    const QAbstractItemModel* model = gridView()->model();
    QList<QStringList> rows;
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = GridModel::QuantityColumn; column < GridModel::ColumnCount; ++column)
            cells.append(model->index(row, column).data().toString());
        rows.append(cells);
    }
    return rows;
}

QStringList GridFixture::shownColumn(int column) const {
    const QAbstractItemModel* model = gridView()->model();
    QStringList cells;
    for (int row = 0; row < model->rowCount(); ++row)
        cells.append(model->index(row, column).data().toString());
    return cells;
}

void GridFixture::chooseDepartment(const QString& dept) {
    QComboBox* filter = departmentFilter();
    const int item = filter->findText(dept);
    ASSERT_GE(item, 0) << dept.toStdString();
    filter->setCurrentIndex(item);
    ASSERT_EQ(filter->currentText(), dept);
}

// Checking focus first ensures the keys reach the add box and not whichever widget last had focus.
void GridFixture::typeInAddBox(const QString& keys) {
    addBox()->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), addBox());
    typeKeys(QApplication::focusWidget(), keys);
}

void GridFixture::runTool(const char* action) {
    QAction* found = grid_->findChild<QAction*>(QString::fromLatin1(action));
    ASSERT_NE(found, nullptr) << action;
    found->trigger();
}

// A temporary window takes activation away, then the grid takes it back, as the user does after a
// form; the temporary window is destroyed on return.
void GridFixture::reactivate() {
    QWidget other;
    other.show();
    other.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&other));
    grid_->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(grid_));
}

// Call this before triggering the action that shows the modal form. The timer fires every 10 ms
// and gives up after 500 ticks, about 5 seconds. The counter is shared so that each call of the
// lambda sees the same count.
void GridFixture::onAddForm(std::function<void(frmAddNewItem&)> step) {
    // Polls until the modal form shows, then acts in its event loop.
    auto* poll = new QTimer(grid_);
    auto waited = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, grid_, [this, poll, waited, step] {
        frmAddNewItem* form = grid_->findChild<frmAddNewItem*>();
        if (form && form->isVisible()) {
            poll->deleteLater();
            poll->stop();
            step(*form);
        } else if (++*waited > 500) {
            poll->deleteLater();
            poll->stop();
            ADD_FAILURE() << "the add form was not shown";
        }
    });
    poll->start(10);
}

void GridFixture::setAddFormText(frmAddNewItem& form, const char* name, const QString& text) {
    QWidget* field = form.findChild<QWidget*>(QString::fromLatin1(name));
    ASSERT_NE(field, nullptr) << name;
    typeInto(field, text);
}

// The widget is tried as a drop-down, then as notes, then as a line edit; a missing widget or any
// other kind fails the test and returns an empty string.
QString GridFixture::text(QWidget* form, const char* name) {
    QWidget* found = form->findChild<QWidget*>(QString::fromLatin1(name));
    if (auto* combo = qobject_cast<QComboBox*>(found))
        return combo->currentText();
    if (auto* notes = qobject_cast<QPlainTextEdit*>(found))
        return notes->toPlainText();
    if (auto* box = qobject_cast<QLineEdit*>(found))
        return box->text();
    ADD_FAILURE() << name;
    return {};
}

void GridFixture::typeInto(QWidget* field, const QString& text) {
    ::typeInto(field, text);
}

// The x offset cycles 6, 14, 22 pixels from the cell's left edge: clicks_ 0 gives 6, 1 gives 14, 2
// gives 22, and 3 gives 6 again. The editor counts only if it is a focused QLineEdit whose parent
// is the view's viewport.
QLineEdit* GridFixture::openCellEditor(int row, int column) {
    QTableView* view = gridView();
    const QModelIndex index = view->model()->index(row, column);
    const QRect cell = view->visualRect(index);
    EXPECT_TRUE(cell.isValid()) << row << " " << column;
    // A click on a cell of the selected row may open its editor by itself, once no
    // double-click can follow; when none opens, the user presses F2.
    const bool selected = view->selectionModel()->isSelected(index);
    // Two clicks at one spot in a row would be a double-click, which opens the edit form.
    const QPoint spot(cell.left() + 6 + 8 * (clicks_++ % 3), cell.center().y());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, spot);
    const auto editor = [view] {
        auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        return box && box->parent() == view->viewport() ? box : nullptr;
    };
    if (!selected || !QTest::qWaitFor([&] { return editor() != nullptr; },
                                      QApplication::doubleClickInterval() + 300)) {
        EXPECT_EQ(QApplication::focusWidget(), view);
        QTest::keyClick(view, Qt::Key_F2);
    }
    EXPECT_EQ(view->currentIndex(), index);
    EXPECT_NE(editor(), nullptr) << row << " " << column;
    return editor();
}

// The QPointer turns null once the view destroys the editor, which is what the final wait detects.
// Ctrl+A selects the old text so the typed keys replace it.
void GridFixture::editCell(int row, int column, const QString& text) {
    QPointer<QLineEdit> editor = openCellEditor(row, column);
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The view writes the value and closes the editor once the key has been handled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor.isNull(); }, 5000));
}

void GridFixture::click(QWidget* form, const char* button) {
    auto* found = form->findChild<QAbstractButton*>(QString::fromLatin1(button));
    ASSERT_NE(found, nullptr) << button;
    QTest::mouseClick(found, Qt::LeftButton);
}

// Returns null when no edit dialog exists under the grid.
frmEditDialog* GridFixture::editForm() const {
    return grid_->findChild<frmEditDialog*>();
}

// The query runs through the folder's helper against database, whether that is a file path or a
// server address.
QList<QStringList> GridFixture::stored(const QString& sql, const QList<db::Value>& params) const {
    return folder.query(database, sql, params);
}
