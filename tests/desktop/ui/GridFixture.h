#pragma once

#include "desktop/data/DataEnvironment1.h"
#include "desktop/data/DesktopSettings.h"
#include "desktop/ui/EditGrid.h"
#include "tests/desktop/data/PcFolder.h"
#include "tests/support/EngineDatabase.h"
#include "tests/support/FakeServices.h"

#include <QLocale>
#include <QPointer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QTabBar;
class QTableView;
class frmAddNewItem;
class frmEditDialog;

// A grid editor opened over a PC database, a file in a temporary folder or a database of its
// own on the test server, driven as the user would, with message boxes answered by
// FakeServices. Money is shown in the United States' form; the application folder is the
// working folder, as the program makes it.
class GridFixture : public ::testing::Test {
  protected:
    explicit GridFixture(DbEngine engine = DbEngine::File);
    ~GridFixture() override;

    // Keeps the PC list on engine: on the server, in a database of its own on the test cluster.
    // Called before open().
    void putListOn(DbEngine engine);
    // Makes the database with items, opens the grid editor and waits until it is active.
    EditGrid& open(const QList<PcItem>& items = PcFolder::sampleCatalog());
    EditGrid& grid() { return *grid_; }

    template <class Widget> Widget* child(const char* name) const {
        Widget* found = grid_->findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QLineEdit* addBox() const;
    QLineEdit* quantityBox() const;
    QString unitLabel() const;
    QTabBar* tabs() const;
    QTableView* gridView() const;
    QComboBox* departmentFilter() const;
    QString subtotal() const;

    QStringList tabCaptions() const;
    void clickTab(const QString& caption);
    // The grid's shown columns (Q to Dept) of every row, as displayed.
    QList<QStringList> shownRows() const;
    // One column of the grid, as displayed.
    QStringList shownColumn(int column) const;
    void chooseDepartment(const QString& dept);
    void typeInAddBox(const QString& keys);
    void runTool(const char* action);
    // Brings the grid back to the front, as the user does after a form: it reads the table
    // again.
    void reactivate();

    // Runs step on the add form once it is shown (modally, by the Add action).
    void onAddForm(std::function<void(frmAddNewItem&)> step);
    // Types text into the form's field as the user does (see typeInto).
    void setAddFormText(frmAddNewItem& form, const char* name, const QString& text);
    // Replaces a field's text as a user does (tests/desktop/ui/UserTyping.h).
    static void typeInto(QWidget* field, const QString& text);
    // What a form's field named name shows: a box's or a drop-down's text, or the notes.
    static QString text(QWidget* form, const char* name);
    // Opens a grid cell's editor as a user does: a click on the cell, then F2 when its row was
    // not selected before (a click on the selected row opens the editor by itself).
    QLineEdit* openCellEditor(int row, int column);
    // Edits a grid cell in place: its editor opened as above, Ctrl+A, the keys, Enter.
    void editCell(int row, int column, const QString& text);
    void click(QWidget* form, const char* button);
    frmEditDialog* editForm() const;

    // The database's rows for sql, each as text.
    QList<QStringList> stored(const QString& sql, const QList<db::Value>& params = {}) const;
    QStringList messages() const { return fake.messageTexts(); }

    PcFolder folder;
    std::unique_ptr<PgTestDatabase> server;
    // The list's file path or server address.
    QString database;
    DesktopSettings settings;
    DataEnvironment1 data;
    FakeServices fake;

  private:
    std::unique_ptr<PgTestDatabase> server_;
    QLocale previousLocale_;
    QString previousFolder_;
    QPointer<EditGrid> grid_;
    int clicks_ = 0;
};

// The same grid cases on a file and on a server.
class GridOnBothEngines : public GridFixture, public ::testing::WithParamInterface<DbEngine> {
  protected:
    GridOnBothEngines() : GridFixture(GetParam()) {}
};
