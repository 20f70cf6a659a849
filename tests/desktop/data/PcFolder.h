#pragma once

#include "platform/db/Value.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// One row of the PC table for a fixture; fields left out stay null.
struct PcItem {
    int id = 0;
    QString name;
    db::Value qty;
    db::Value unit;
    db::Value dept;
    db::Value store;
    db::Value deptOrder;
    db::Value price;
    db::Value coupon;
    db::Value detail;

    // An item with only a name and a quantity.
    static PcItem named(int id, const QString& name, int qty) {
        PcItem item;
        item.id = id;
        item.name = name;
        item.qty = qty;
        return item;
    }
};

// A temporary folder for one test, holding an application folder, a settings file and PC
// databases, with helpers to make and read them.
class PcFolder {
  public:
    PcFolder();

    QString path(const QString& name) const { return dir_.filePath(name); }
    QString applicationFolder() const { return path(QStringLiteral("app")); }
    QString settingsFile() const { return path(QStringLiteral("config/Basketeer/Basketeer.ini")); }

    // Creates a PC database as the program makes it, holding items: a file, or the table in the
    // (empty) server database at an address.
    void createDatabase(const QString& file, const QList<PcItem>& items = {}) const;
    void writeFile(const QString& file, const QByteArray& bytes) const;
    QByteArray readFile(const QString& file) const;
    // Runs a query on a database file or server database; each row's values as text.
    QList<QStringList> query(const QString& file, const QString& sql,
                             const QList<db::Value>& params = {}) const;
    // The values of a settings file's section "Startup", as "key=value", sorted.
    QStringList startupSettings() const;

    // Seven items in three stores (one spelt in two letter cases, one empty, one missing),
    // some on the list, some without a price, with #, %, _ and an apostrophe in names.
    static QList<PcItem> sampleCatalog();

  private:
    QTemporaryDir dir_;
};
