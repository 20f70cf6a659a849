#include "tests/desktop/ui/GridFixture.h"

#include "desktop/ui/GridModel.h"
#include "desktop/ui/frmEditDialog.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <functional>

namespace {

using platform::MessageAnswer;
using Rows = QList<QStringList>;

// The grid editor over a list on the test server, and what the user sees when that server
// cannot be used: the server named by its address (never with a password) and libpq's reason.
class ServerFaultsTest : public GridFixture {
  protected:
    ServerFaultsTest() : GridFixture(DbEngine::Server) {}

    QString unreachable(const QString& address) const {
        return QStringLiteral("The database server \"%1\" cannot be reached: ").arg(address);
    }
    // What the user was told, the questions asked aside.
    QStringList told() const {
        QStringList texts;
        for (const FakeServices::Message& message : fake.messages())
            if (message.buttons != platform::MessageButtons::YesNo)
                texts.append(message.text);
        return texts;
    }
    // Every message said names the server and gives a reason after it.
    void expectEachMessageNamesTheServer() const {
        ASSERT_FALSE(told().isEmpty());
        for (const QString& message : told()) {
            const qsizetype at = message.indexOf(unreachable(database));
            EXPECT_GE(at, 0) << message.toStdString();
            EXPECT_GT(message.size(), at + unreachable(database).size()) << message.toStdString();
        }
    }
    QString quantityOf(const QString& name) const {
        return stored(QStringLiteral("select qtytobuy from shoppinglists where itemname = ?"),
                      {name})
            .value(0)
            .value(0);
    }
};

// An address whose server is not there, or whose server refuses the login, is said when the
// grid opens; the add box still takes typing without a message at every key.
TEST_F(ServerFaultsTest, AServerThatIsDownOrRefusesTheLoginIsNamedWithTheReason) {
    folder.createDatabase(database, PcFolder::sampleCatalog());
    const QString down = QStringLiteral("postgresql://basketeer@/shopping?host=") +
                         QDir::tempPath() + QStringLiteral("/no-server-here");
    QString refused = database;
    refused.replace(QStringLiteral("//basketeer@"), QStringLiteral("//stranger:s3cret@"));
    const struct {
        QString address;
        QString shown;
        QString reason;
    } cases[] = {
        {down, down, QStringLiteral("No such file or directory")},
        {refused, QString(refused).remove(QStringLiteral(":s3cret")),
         QStringLiteral("role \"stranger\" does not exist")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        fake.clear();
        settings.setFilePath(c.address);
        data.resolveDatabasePath();
        auto* window = new EditGrid(data, fake.services());
        ASSERT_EQ(messages().size(), 1) << messages().join(u'\n').toStdString();
        const QString said = messages()[0];
        EXPECT_TRUE(said.startsWith(
            QStringLiteral("The shopping list \"%1\" cannot be opened: ").arg(c.shown)))
            << said.toStdString();
        EXPECT_TRUE(said.contains(unreachable(c.shown))) << said.toStdString();
        EXPECT_TRUE(said.contains(c.reason)) << said.toStdString();
        EXPECT_FALSE(said.contains(QStringLiteral("s3cret")));

        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QLineEdit* addBox = window->findChild<QLineEdit*>(QStringLiteral("Text1"));
        ASSERT_NE(addBox, nullptr);
        fake.clear();
        addBox->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), addBox);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("milk"));
        EXPECT_EQ(addBox->text(), QStringLiteral("milk"));
        EXPECT_LE(messages().size(), 1) << messages().join(u'\n').toStdString();
        delete window;
    }
}

// A server that is down when the grid opens is said; once it is back, Refresh shows the list
// without the window being opened again.
TEST_F(ServerFaultsTest, AListWhoseServerWasDownShowsOnRefreshOnceItIsBack) {
    folder.createDatabase(database, PcFolder::sampleCatalog());
    server->setReachable(false);
    settings.setFilePath(database);
    data.resolveDatabasePath();
    auto* window = new EditGrid(data, fake.services());
    expectEachMessageNamesTheServer();
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    auto* view = window->findChild<QTableView*>(QStringLiteral("DataGrid1"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->model()->rowCount(), 0);

    server->setReachable(true);
    fake.clear();
    QTest::keyClick(window, Qt::Key_F5);
    EXPECT_EQ(view->model()->rowCount(), 5);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
    delete window;
}

// The server goes away while the grid is open: each change (an in-place edit, Clear List, the
// Edit Item form's save) is refused with the server's name and the reason, writes nothing, and
// leaves the window as it was; once the server is back the same action succeeds, the
// connection being made again by itself.
TEST_F(ServerFaultsTest, AServerThatGoesAwayDuringAChangeIsSaidAndTheNextTryReconnects) {
    const struct {
        const char* action;
        std::function<void()> prepare;
        std::function<void()> attempt;
        std::function<void()> expectUnchanged;
        std::function<void()> expectDone;
    } actions[] = {
        {"edit a quantity in its cell", [] {},
         [this] { editCell(0, GridModel::QuantityColumn, QStringLiteral("6")); },
         [this] {
             EXPECT_EQ(quantityOf(QStringLiteral("Tea")), QStringLiteral("1"));
             EXPECT_EQ(shownColumn(GridModel::QuantityColumn).value(0), QStringLiteral("1"));
         },
         [this] {
             EXPECT_EQ(quantityOf(QStringLiteral("Tea")), QStringLiteral("6"));
             EXPECT_EQ(shownColumn(GridModel::QuantityColumn).value(0), QStringLiteral("6"));
         }},
        {"Clear List", [] {},
         [this] {
             fake.answer(MessageAnswer::Yes);
             runTool("ClearList");
         },
         [this] {
             EXPECT_EQ(stored(QStringLiteral("select count(*) from shoppinglists where "
                                             "qtytobuy > 0")),
                       Rows{{"5"}});
         },
         [this] {
             EXPECT_EQ(stored(QStringLiteral("select count(*) from shoppinglists where "
                                             "qtytobuy > 0")),
                       Rows{{"0"}});
             EXPECT_TRUE(shownRows().isEmpty());
         }},
        {"save the Edit Item form",
         [this] {
             // Milk's row opened by a double-click, its quantity typed.
             QTableView* view = gridView();
             const int milk = int(shownColumn(GridModel::ItemColumn).indexOf("Milk"));
             ASSERT_GE(milk, 0);
             const QRect cell =
                 view->visualRect(view->model()->index(milk, GridModel::QuantityColumn));
             QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
             QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
             ASSERT_TRUE(editForm() && editForm()->isVisible());
             typeInto(editForm()->findChild<QWidget*>(QStringLiteral("txtQtyToBuy")),
                      QStringLiteral("9"));
         },
         [this] { click(editForm(), "btnOK"); },
         [this] {
             EXPECT_EQ(quantityOf(QStringLiteral("Milk")), QStringLiteral("2"));
             EXPECT_TRUE(editForm()->isVisible()) << "the typed change is kept for another try";
         },
         [this] {
             EXPECT_EQ(quantityOf(QStringLiteral("Milk")), QStringLiteral("9"));
             EXPECT_FALSE(editForm()->isVisible());
         }},
    };
    for (const auto& a : actions) {
        SCOPED_TRACE(a.action);
        open();
        a.prepare();
        fake.clear();
        server->setReachable(false);
        a.attempt();
        expectEachMessageNamesTheServer();
        server->setReachable(true);
        a.expectUnchanged();

        fake.clear();
        a.attempt();
        EXPECT_TRUE(told().isEmpty()) << told().join(u'\n').toStdString();
        a.expectDone();
        delete &grid();
        data.Connection1().close();
        server->execute(QStringLiteral("DROP TABLE \"ShoppingLists\""));
    }
}

} // namespace
