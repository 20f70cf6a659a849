#pragma once

#include <QString>

#include <functional>

class DataEnvironment1;
class EditGridControls;
class GridModel;
class RowSource;
struct GridView;

// What the grid editor shows: the "Need" tab (the list, with its subtotal) or one store's
// catalog per tab, narrowed by the department filter or widened by All Items. The grid's rows
// come from the window's row sources.
class GridTabViews {
  public:
    GridTabViews(DataEnvironment1& data, EditGridControls& controls, GridModel& model,
                 RowSource& rows, RowSource& subtotalRows,
                 std::function<void(const QString&)> showError);

    // The store of the selected tab; "*" on the "Need" tab.
    QString getcurrentstore() const;
    // The selected tab's store as the tab holds it ("Need" on the first tab); empty without a
    // tab.
    QString selectedTabStore() const;
    // Rebuilds the tabs: "Need", then one per store ("Null" for items without a store). The
    // "Need" tab is selected. Throws db::DbError.
    bool RefreshStoreTabs();
    // Selects the store's tab, as a click on it does; false when no tab has that store.
    bool selectTab(const QString& store);
    void fillDepartmentFilter();
    // Price times quantity over the list; 0 for an empty list. Throws db::DbError.
    double GetListSubtotal();
    // The subtotal box follows the list after a change of the rows shown.
    void updateSubtotal();
    // Shows the selected tab's view (what a click on the tab does). Throws db::DbError.
    void showTabView();
    // A tab chosen by the user; the window's own tab changes are not views asked for.
    void tabClicked();
    void departmentFilterChanged(const QString& text);
    void showAllItems();
    // Reads the table again keeping the tab and the department filter or All Items; false
    // when the tab's store is gone (or nothing was shown yet) and the first tab shows instead.
    // Throws db::DbError.
    bool rereadKeepingView();

  private:
    void showView(const GridView& view);
    void setFilterText(const QString& text);
    // The caption of the price column: the line total on the list, the unit price elsewhere.
    void captionPriceColumn(bool lineTotals);

    DataEnvironment1& data_;
    EditGridControls& ui_;
    GridModel& model_;
    RowSource& rows_;
    RowSource& subtotalRows_;
    std::function<void(const QString&)> showError_;
    // The tabs are being rebuilt or selected by the window itself.
    bool settingTabs_ = false;
};
