/*
 * Chooses which rows the grid shows from the store tabs and the department filter: the first tab,
 * "Need", shows the shopping list, and each later tab shows one store's catalog. Each choice sets
 * the row source's statement from GridViews, reloads the model, and sets the price column's
 * caption and the subtotal box to match. settingTabs_ is raised around the tab changes made in
 * code so that tabClicked ignores them. rereadKeepingView rebuilds the tabs and the filter after
 * the data changed, and returns to the same store and filter where it can. The user-triggered
 * paths show database errors through showError_, while RefreshStoreTabs and GetListSubtotal let
 * them reach their callers.
 */
#include "desktop/ui/GridTabViews.h"

#include "desktop/data/DataEnvironment1.h"
#include "desktop/data/RowSource.h"
#include "desktop/ui/EditGrid.h"
#include "desktop/ui/EditGridControls.h"
#include "desktop/ui/FormLists.h"
#include "desktop/ui/GridModel.h"
#include "desktop/ui/GridViews.h"
#include "platform/db/DbError.h"

#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>

namespace {

// Used both as the first tab's caption and as its data; getcurrentstore turns that data into "*",
// the mark for the list.
const QString kNeed = QStringLiteral("Need");
const QString kNoStore = QStringLiteral("Null");

// A tab caption shows the store as it is: "&" is no mnemonic here.
QString tabCaption(const QString& store) {
    return QString(store).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

GridTabViews::GridTabViews(DataEnvironment1& data, EditGridControls& controls, GridModel& model,
                           RowSource& rows, RowSource& subtotalRows,
                           std::function<void(const QString&)> showError)
    : data_(data), ui_(controls), model_(model), rows_(rows), subtotalRows_(subtotalRows),
      showError_(std::move(showError)) {}

QString GridTabViews::selectedTabStore() const {
    const int tab = ui_.SSTab1->currentIndex();
    return tab >= 0 ? ui_.SSTab1->tabData(tab).toString() : QString();
}

void GridTabViews::tabClicked() {
    if (settingTabs_)
        return;
    try {
        showTabView();
    } catch (const db::DbError& error) {
        showError_(error.message());
    }
}

QString GridTabViews::getcurrentstore() const {
    const int tab = ui_.SSTab1->currentIndex();
    const QString store = tab < 0 ? kNeed : ui_.SSTab1->tabData(tab).toString();
    // No tab or the "Need" tab gives "*". Any other tab gives the store name held in its data, and
    // "Null" for the tab of items without a store.
    return store == kNeed ? QStringLiteral("*") : store;
}

bool GridTabViews::RefreshStoreTabs() {
    // Removing and selecting tabs changes the current tab, which would otherwise reach tabClicked
    // and load a view midway through the rebuild.
    settingTabs_ = true;
    // Tabs are removed from the end, so the remaining indexes never shift, and tab 0 is kept and
    // reset rather than rebuilt.
    while (ui_.SSTab1->count() > 1)
        ui_.SSTab1->removeTab(ui_.SSTab1->count() - 1);
    if (ui_.SSTab1->count() == 0)
        ui_.SSTab1->addTab(kNeed);
    ui_.SSTab1->setTabText(0, kNeed);
    ui_.SSTab1->setTabData(0, kNeed);
    ui_.SSTab1->setCurrentIndex(0);
    settingTabs_ = false;

    ResultSet& stores = data_.rsAllStoresGroupedByStores_Grouping();
    stores.open(GridViews::kStores);
    QStringList shown;
    // An empty table gives the "Need" tab alone.
    for (stores.moveFirst(); !stores.isEof(); stores.moveNext()) {
        QString store = stores.value(QStringLiteral("store")).toText();
        // Items without a store, whether null or empty, share one "Null" tab.
        if (store.isEmpty())
            store = kNoStore;
        // A null store and an empty one both become "Null", so the second of them is skipped
        // rather than given a second tab.
        if (shown.contains(store))
            continue;
        shown.append(store);
        settingTabs_ = true;
        const int tab = ui_.SSTab1->addTab(tabCaption(store));
        ui_.SSTab1->setTabData(tab, store);
        settingTabs_ = false;
    }
    // The shared result set is closed once the tabs are built.
    stores.close();
    return true;
}

void GridTabViews::fillDepartmentFilter() {
    // Blocked so clearing and refilling the box does not reach departmentFilterChanged and reload
    // the grid.
    const QSignalBlocker quiet(ui_.cmbDeptFilter);
    ui_.cmbDeptFilter->clear();
    ui_.cmbDeptFilter->addItems(FormLists::departments(data_));
    ui_.cmbDeptFilter->setEditText(EditGrid::kNoDepartment);
}

double GridTabViews::GetListSubtotal() {
    subtotalRows_.setRecordSource(GridViews::kSubtotal);
    subtotalRows_.refresh();
    const ResultSet& sum = subtotalRows_.rows();
    if (sum.isEof())
        return 0;
    return sum.value(QStringLiteral("subtotal")).toReal().value_or(0.0);
}

void GridTabViews::showView(const GridView& view) {
    rows_.setRecordSource(view.sql, view.params);
    model_.reload();
}

void GridTabViews::updateSubtotal() {
    // Recomputed only while the box is visible or the list is shown; a store's catalog has no
    // subtotal to show.
    if (!ui_.txtSubTotal->isVisible() && getcurrentstore() != QStringLiteral("*"))
        return;
    try {
        ui_.showSubtotal(QLocale().toCurrencyString(GetListSubtotal()));
    } catch (const db::DbError&) {
        // The box keeps its figure; the next refresh reports the list.
    }
}

void GridTabViews::captionPriceColumn(bool lineTotals) {
    model_.setPriceCaption(lineTotals ? QStringLiteral("Subtotal") : QStringLiteral("Price"));
}

void GridTabViews::showTabView() {
    // The filter is reset first, so a department view chosen before does not stay in place of the
    // tab's view.
    setFilterText(EditGrid::kNoDepartment);
    const QString store = getcurrentstore();
    if (store != QStringLiteral("*")) {
        ui_.txtSubTotal->hide();
        captionPriceColumn(false);
        showView(GridViews::storeCatalog(store));
    } else {
        ui_.showSubtotal(QLocale().toCurrencyString(GetListSubtotal()));
        ui_.txtSubTotal->show();
        captionPriceColumn(true);
        showView(GridViews::list());
    }
    ui_.btnAllItems->hide();
}

void GridTabViews::setFilterText(const QString& text) {
    // Setting the text the box already holds would send no change, so the handler is called
    // directly to get the same effect.
    if (ui_.cmbDeptFilter->currentText() == text)
        departmentFilterChanged(text);
    else
        ui_.cmbDeptFilter->setEditText(text);
}

void GridTabViews::departmentFilterChanged(const QString& text) {
    // Choosing "no department" only clears Text1; the view goes back to the tab's rows through
    // showTabView or showAllItems.
    if (text != EditGrid::kNoDepartment) {
        const QString store = getcurrentstore();
        try {
            // The department's views hold each item's unit price, also on the list.
            captionPriceColumn(false);
            showView(store == QStringLiteral("*") ? GridViews::deptInList(text)
                                                  : GridViews::deptInStore(text, store));
        } catch (const db::DbError& error) {
            showError_(error.message());
        }
        ui_.btnAllItems->show();
    }
    ui_.Text1->clear();
}

void GridTabViews::showAllItems() {
    try {
        captionPriceColumn(false);
        showView(getcurrentstore() == QStringLiteral("*") ? GridViews::allItemsOfList()
                                                          : GridViews::wholeCatalog());
    } catch (const db::DbError& error) {
        showError_(error.message());
    }
    setFilterText(EditGrid::kNoDepartment);
    ui_.btnAllItems->hide();
}

bool GridTabViews::selectTab(const QString& store) {
    // The store's tab is found by its name, wherever it moved; a store gone leaves the "Need"
    // tab.
    for (int tab = 1; tab < ui_.SSTab1->count(); ++tab)
        if (ui_.SSTab1->tabData(tab).toString() == store) {
            ui_.SSTab1->setCurrentIndex(tab);
            return true;
        }
    return false;
}

bool GridTabViews::rereadKeepingView() {
    const int tab = ui_.SSTab1->currentIndex();
    // On the "Need" tab no store is kept, and the tab counts as found below.
    const QString store = tab > 0 ? ui_.SSTab1->tabData(tab).toString() : QString();
    // Read before RefreshStoreTabs, which resets the tabs, and restored with signals blocked so
    // the refill does not change the view.
    const QString filter = ui_.cmbDeptFilter->currentText();
    RefreshStoreTabs();
    {
        const QSignalBlocker quiet(ui_.cmbDeptFilter);
        ui_.cmbDeptFilter->clear();
        ui_.cmbDeptFilter->addItems(FormLists::departments(data_));
        ui_.cmbDeptFilter->setEditText(filter);
    }
    // Raised so that selecting the kept tab does not run showTabView, which would reset the
    // department filter.
    settingTabs_ = true;
    const bool tabKept = store.isEmpty() || selectTab(store);
    settingTabs_ = false;
    // The tab's store is gone from the list: the first tab shows what is left. A list that
    // could not be read when the window opened shows its first tab now.
    if (!tabKept || rows_.recordSource().isEmpty()) {
        showTabView();
        return false;
    }
    // The row source keeps its last statement, so the same store or department view is read again
    // with the new data.
    model_.reload();
    updateSubtotal();
    return true;
}
