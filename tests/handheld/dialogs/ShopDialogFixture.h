#pragma once

#include "handheld/app/CShopApp.h"
#include "platform/db/Value.h"
#include "tests/support/FakeServices.h"
#include "tests/support/TempDevice.h"

#include <gtest/gtest.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

class QComboBox;
class QListWidget;
class QWidget;

// One stored row of a fixture database.
struct StoredRow {
    QString name;
    db::Value dept;
    QString store = QStringLiteral("Safeway");
    int deptOrder = 0;
};

// A device with the shopping list database and the registry, the recording services and the
// application object that the dialogs are opened with.
class ShopDialogFixture : public ::testing::Test {
  protected:
    ShopDialogFixture();

    // Creates the database with the given rows (IDs 1, 2, ... in order).
    void store(const QList<StoredRow>& rows);
    // Makes the database refuse to write the row with this ID, as a full or failing medium
    // would.
    void refuseWritesTo(int id);
    void removeDatabase();
    // Each row of the query as its values' text.
    QList<QStringList> query(const QString& sql) const;
    // "ID:value" for the column of every row, by ID.
    QStringList columnById(const QString& column) const;

    std::optional<std::uint32_t> registryValue(const QString& name) const;
    void setRegistryValue(const QString& name, std::uint32_t value) const;

    // User actions.
    static void click(QWidget* parent, const QString& objectName);
    static void tapEntry(QListWidget* list, int row);
    // Drops the list down and taps the entry with this text.
    static void pick(QComboBox* box, const QString& text);
    static QStringList entries(const QComboBox* box);

    TempDevice device_;
    FakeServices fake_;
    CShopApp app_;
};
