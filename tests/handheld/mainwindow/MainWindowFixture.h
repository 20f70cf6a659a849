#pragma once

#include "handheld/app/CShopApp.h"
#include "handheld/mainwindow/CMainListDlg.h"
#include "platform/db/Value.h"
#include "tests/support/FakeServices.h"
#include "tests/support/TempDevice.h"

#include <gtest/gtest.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// One stored item of a fixture database.
struct StoredItem {
    QString name;
    db::Value quantity = 1;
    QString dept = QStringLiteral("Dairy");
    QString store = QStringLiteral("Safeway");
    db::Value price = 0.0;
    db::Value checked = 0;
    db::Value coupon = 0;
    int deptOrder = 0;
    QString unit = QStringLiteral("pkg");
};

// A device with a shopping list database, the recording services and the application object,
// and the main window opened over them as the program opens it.
class MainWindowFixture : public ::testing::Test {
  protected:
    MainWindowFixture();
    ~MainWindowFixture() override;

    // Creates the database with the given items (IDs 1, 2, ... in order).
    void store(const QList<StoredItem>& items);
    // Makes the main window, runs its initialisation and shows it.
    CMainListDlg& open();

    // What the list shows: each row's cells joined by "|".
    QStringList shownRows() const;
    QStringList shownNames() const;
    QStringList tabTexts() const;
    QStringList deptEntries() const;

    // User actions.
    void clickTab(int tab);
    void pickDept(const QString& dept);
    // Drops the box down and closes it again without picking.
    void dropDownAndCloseDept();
    void clickButton(const QString& objectName);

    QString localDatabase() const;

    TempDevice device_;
    FakeServices fake_;
    CShopApp app_;
    std::unique_ptr<CMainListDlg> window_;
};
