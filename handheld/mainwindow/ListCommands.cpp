#include "handheld/mainwindow/ListCommands.h"

#include "handheld/app/CShopApp.h"
#include "handheld/data/CAdoConnection.h"
#include "handheld/data/CAdoException.h"
#include "handheld/data/CAdoRecordset.h"
#include "handheld/data/ShoppingListTable.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"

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
    if (ZeroRows(select, columns) == Outcome::Failed)
        app_.MessageBox(failure, platform::MessageButtons::Ok, platform::MessageIcon::Critical);
}

ListCommands::Outcome ListCommands::ZeroRows(const QString& select, const QList<int>& columns) {
    CAdoConnection connection(app_.device());
    if (connection.Open(ShoppingListTable::kDatabasePath) != 0)
        return Outcome::NotRead;
    try {
        db::Transaction transaction(connection.connection());
        CAdoRecordset rows;
        if (!rows.Open(select, &connection, CAdoRecordset::adOpenKeyset,
                       CAdoRecordset::adLockOptimistic, CAdoRecordset::adCmdUnknown))
            return Outcome::NotRead;
        for (long i = 0; i < rows.GetRecordCount(); ++i) {
            for (const int column : columns)
                rows.Field(column).SetValue(0L);
            rows.Update();
            rows.MoveNext();
        }
        rows.Close();
        transaction.commit();
    } catch (const CAdoException&) {
        return Outcome::Failed;
    } catch (const db::DbError&) {
        return Outcome::Failed;
    }
    connection.Close();
    return Outcome::Written;
}
