/*
 * Saves a picture of the grid editor at each step of one walk through it: the need tab, a store's
 * tab, a department, all items, the add box's completion list, then the add form and the edit
 * form. Each picture shows the state the step before it left.
 */
#include "tests/desktop/ui/GridFixture.h"

#include "desktop/ui/frmAddNewItem.h"
#include "desktop/ui/frmEditDialog.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Pictures of the grid editor on each kind of tab and of both forms, for a person to look
// at: written to $BASKETEER_RENDER_DIR when it is set.
using GridPicturesTest = GridFixture;

TEST_F(GridPicturesTest, RendersTheWindowsToLookAt) {
    const QString folderName = qEnvironmentVariable("BASKETEER_RENDER_DIR");
    // An empty or unset variable skips the test, so ordinary runs write no files.
    if (folderName.isEmpty())
        GTEST_SKIP() << "BASKETEER_RENDER_DIR is not set";
    // mkpath also makes any missing parent folders and leaves an existing folder as it is.
    QDir().mkpath(folderName);
    const QDir out(folderName);
    // grab() renders the widget into a pixmap, and save() picks PNG from the name's suffix. A
    // failed write only marks the test failed, so the pictures after it are still taken.
    const auto save = [&](QWidget* widget, const char* name) {
        EXPECT_TRUE(widget->grab().save(out.filePath(QString::fromLatin1(name))));
    };
    open();
    save(&grid(), "grid-need.png");
    clickTab(QStringLiteral("Trader Joe's"));
    save(&grid(), "grid-store.png");
    clickTab(tabCaptions()[2]);
    chooseDepartment(QStringLiteral("Produce"));
    save(&grid(), "grid-department.png");
    QTest::mouseClick(child<QPushButton>("btnAllItems"), Qt::LeftButton);
    save(&grid(), "grid-all-items.png");
    typeInAddBox(QStringLiteral("ap"));
    save(&grid(), "grid-completion.png");

    // The form is pictured before Cancel, so nothing from it is stored.
    onAddForm([&](frmAddNewItem& form) {
        setAddFormText(form, "txtPrice", QStringLiteral("$1.20"));
        save(&form, "add-form.png");
        click(&form, "btnCancel");
    });
    addBox()->setText(QStringLiteral("Yogurt"));
    QTest::mouseClick(child<QPushButton>("btnAdd"), Qt::LeftButton);
    ASSERT_TRUE(grid().editForm().LoadItemForEdit(1));
    save(editForm(), "edit-form.png");
}

} // namespace
