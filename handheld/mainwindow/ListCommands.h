#pragma once

#include "handheld/data/RewriteRows.h"

#include <QList>
#include <QString>

class CShopApp;

// The commands of the Tools menu that change every row at once: Clear List and Clear Coupons.
// Each asks first and then writes all its rows in one transaction, so that a failure part-way
// leaves the table as it was.
class ListCommands {
  public:
    static inline const QString kClearListQuestion =
        QStringLiteral("Create a new list?  This will reset all quantities in your existing list "
                       "to zero.");
    static inline const QString kClearCouponsQuestion =
        QStringLiteral("Clear all coupons in memory?");
    static inline const QString kClearListFailed =
        QStringLiteral("Unable to clear the list.  The shopping list could not be written, so "
                       "nothing was changed.");
    static inline const QString kClearCouponsFailed =
        QStringLiteral("Unable to clear the coupons.  The shopping list could not be written, so "
                       "nothing was changed.");

    explicit ListCommands(CShopApp& app);

    // Sets every quantity and tick to 0; prices, coupons and department orders stay. True when
    // the user said Yes: the list is then to be reloaded, whatever the outcome.
    bool ClearList();
    // Sets every coupon flag to 0. True when the user said Yes, as above.
    bool ClearCoupons();

  private:
    bool Confirm(const QString& question);
    // Sets the given columns of every row the statement selects to 0, all rows or none.
    RewriteOutcome ZeroRows(const QString& select, const QList<int>& columns);
    void Run(const QString& select, const QList<int>& columns, const QString& failure);

    CShopApp& app_;
};
