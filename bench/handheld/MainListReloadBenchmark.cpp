// Reloading the main window's list (the statement, the rows read into the list's model, the
// count and the selection), paired in every iteration with reading the same statement's rows
// through the database service alone.
#include "bench/support/PairedRatio.h"
#include "bench/support/ShopDatabase.h"
#include "handheld/app/CShopApp.h"
#include "handheld/data/ShoppingListTable.h"
#include "handheld/mainwindow/CMainListDlg.h"
#include "handheld/mainwindow/ItemListModel.h"
#include "handheld/mainwindow/MainListText.h"
#include "platform/app/GuardedApplication.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "tests/support/FakeServices.h"

#include <QTabBar>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <utility>

namespace {

const QString kStore = QStringLiteral("Store 1");

// A device whose list has the given number of items over the given number of stores, three in
// four of them needed, and the main window open on it.
class Shop {
  public:
    Shop(int rows, int stores) : device_(dir_.path()), app_(services_.services(), device_, {}) {
        storeMixedShop(path(), rows, stores);
        window_ = std::make_unique<CMainListDlg>(app_);
        window_->OnInitDialog();
        window_->show();
    }

    QString path() const { return device_.localPath(ShoppingListTable::kDatabasePath); }
    CMainListDlg& window() { return *window_; }
    // Switches the window to the first tab or to a store's tab, as a tap on the tab does.
    void showTab(const QString& store) {
        const int tab = int(window_->TabStores().indexOf(store));
        window_->findChild<QTabBar*>(QStringLiteral("1060"))->setCurrentIndex(tab);
    }

    static Shop& forRows(int rows, int stores) {
        auto& shop = shops()[{rows, stores}];
        if (!shop)
            shop = std::make_unique<Shop>(rows, stores);
        return *shop;
    }
    // The windows have to go before the application does.
    static void closeAll() { shops().clear(); }

  private:
    static std::map<std::pair<int, int>, std::unique_ptr<Shop>>& shops() {
        static std::map<std::pair<int, int>, std::unique_ptr<Shop>> open;
        return open;
    }

    QTemporaryDir dir_;
    platform::DeviceFolder device_;
    // Answers any message box at once; the reloads show none.
    FakeServices services_;
    CShopApp app_;
    std::unique_ptr<CMainListDlg> window_;
};

// Reads the list statement through the database service alone, every value taken as text.
void readRaw(const QString& path, const MainListText::BoundStatement& statement) {
    db::Connection connection;
    connection.open(path);
    db::Recordset rows;
    rows.open(connection, statement.sql, statement.params);
    const int fields = rows.fieldCount();
    qsizetype characters = 0;
    for (rows.moveFirst(); !rows.isEof(); rows.moveNext())
        for (int i = 0; i < fields; ++i)
            characters += rows.value(i).toText().size();
    rows.close();
    connection.close();
    benchmark::DoNotOptimize(characters);
}

MainListText::BoundStatement statementOf(const QString& store) {
    return MainListText::listStatement(store == MainListText::kAllStores, false,
                                       MainListText::kAllItems);
}

// Each reload is paired with a raw read of its statement.
void reload(benchmark::State& state, const QString& store, int stores = 3) {
    Shop& shop = Shop::forRows(int(state.range(0)), stores);
    shop.showTab(store);
    const MainListText::BoundStatement statement = statementOf(store);
    measurePaired(
        state, [&] { shop.window().ReloadList(); }, [&] { readRaw(shop.path(), statement); });
    state.counters["rows shown"] = shop.window().Items().rowCount();
    state.counters["headings"] = double(shop.window().Items().HeadingRows().size());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_NeedReload(benchmark::State& state) {
    reload(state, MainListText::kAllStores);
}
void BM_StoreReload(benchmark::State& state) {
    reload(state, kStore);
}
// The first tab store by store: the headings are made in the pass that reads the rows.
void BM_NeedReloadFiveStores(benchmark::State& state) {
    reload(state, MainListText::kAllStores, 5);
}

BENCHMARK(BM_NeedReload)->Arg(1000)->Arg(30000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreReload)->Arg(1000)->Arg(30000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NeedReloadFiveStores)->Arg(30000)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::GuardedApplication application(argc, argv);
    const int result = runPairedBenchmarks(
        argc, argv,
        {{"BM_NeedReload", 2.0}, {"BM_StoreReload", 2.0}, {"BM_NeedReloadFiveStores", 2.0}});
    Shop::closeAll();
    return result;
}
