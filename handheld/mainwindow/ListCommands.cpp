/*
 * Each command first asks with a Yes/No warning. It then passes a select statement and the columns
 * to zero to rewriteRows, which sets those columns of every selected row to 0. Only a Failed
 * outcome is reported to the user.
 */
#include "handheld/mainwindow/ListCommands.h"

#include "handheld/app/CShopApp.h"
#include "handheld/data/CAdoRecordset.h"

ListCommands::ListCommands(CShopApp& app) : app_(app) {}

bool ListCommands::ClearList() {
    if (!Confirm(kClearListQuestion))
        return false;
    // Ticked rows of quantity 0 are selected through Checked and unticked too.
    Run(QStringLiteral("Select ID, QtyToBuy, Checked from ShoppingLists where (QtyToBuy <> 0) or "
                       "(Checked <> 0)"),
        {1, 2}, kClearListFailed);
    return true;
}

bool ListCommands::ClearCoupons() {
    if (!Confirm(kClearCouponsQuestion))
        return false;
    // Column 1 is Coupon; the ID in column 0 is selected but never written.
    Run(QStringLiteral("Select ID, Coupon from ShoppingLists where Coupon <> 0"), {1},
        kClearCouponsFailed);
    return true;
}

bool ListCommands::Confirm(const QString& question) {
    return app_.MessageBox(question, platform::MessageButtons::YesNo,
                           platform::MessageIcon::Warning) == platform::MessageAnswer::Yes;
}

void ListCommands::Run(const QString& select, const QList<int>& columns, const QString& failure) {
    // A table that cannot be read is reported by the reload that follows.
    if (ZeroRows(select, columns) == RewriteOutcome::Failed)
        app_.MessageBox(failure, platform::MessageButtons::Ok, platform::MessageIcon::Critical);
}

RewriteOutcome ListCommands::ZeroRows(const QString& select, const QList<int>& columns) {
    return rewriteRows(app_.device(), select, {}, [&columns](CAdoRecordset& row) {
        // This runs for each selected row, setting every listed column to 0.
        for (const int column : columns)
            row.Field(column).SetValue(0L);
    });
}
