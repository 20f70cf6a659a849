#include "handheld/mainwindow/CMainListDlg.h"

#include "handheld/app/CShopApp.h"
#include "handheld/data/CAdoConnection.h"
#include "handheld/data/ShoppingListTable.h"

#include <QKeyEvent>
#include <QPushButton>

CMainListDlg::CMainListDlg(CShopApp& app, QWidget* parent) : QDialog(parent), app_(app) {
    setObjectName(QStringLiteral("CMainListDlg"));
    setWindowTitle(CShopApp::kTitle);
    setFixedSize(kWidth, kHeight);
    // Enter ends the program through this hidden default button.
    phantomOk_ = new QPushButton(this);
    phantomOk_->setObjectName(QStringLiteral("1059"));
    phantomOk_->setGeometry(8, 239, 30, 16);
    phantomOk_->hide();
    connect(phantomOk_, &QPushButton::clicked, this, &CMainListDlg::OnPhantomOk);
}

CMainListDlg::~CMainListDlg() = default;

int CMainListDlg::DoModal() {
    OnInitDialog();
    return exec() == QDialog::Accepted ? 1 : 0;
}

void CMainListDlg::OnInitDialog() {
    quantityFilter_ = false;
    CheckTableStructure();
    runningTotal_ = 0;
    myList_ = true;
    app_.services().keyboard.setRaised(false);
    rememberedDeptFilter_ = kAllItems;
    RebuildTabs();
    storeFilter_ = QStringLiteral("*");
    if (FillDeptFilter())
        ReloadList();
    if (app_.IsFirstRun()) {
        app_.MessageBox(QStringLiteral(
            "Tip for first-time users:  To add items to your list, simply tap on the SnapAdd(tm) "
            "field, enter the item name, and press the blue arrow button.  There are other ways "
            "to easily add items.  Press the '?' button for details."));
        app_.ClearFirstRun();
    }
}

void CMainListDlg::CheckTableStructure() {
    CAdoConnection connection(app_.device());
    connection.Open(ShoppingListTable::kDatabasePath);
    ShoppingListTable::checkStructure(connection,
                                      [this](const QString& message) { app_.MessageBox(message); });
    connection.Close();
    app_.WriteDword(QStringLiteral("DBVersion"), CShopApp::kDbVersion);
}

void CMainListDlg::RebuildTabs() {
    CAdoConnection connection(app_.device());
    connection.Open(ShoppingListTable::kDatabasePath);
    ShoppingListTable::createIndexes(connection);
    connection.Close();
}

bool CMainListDlg::FillDeptFilter() {
    CAdoConnection connection(app_.device());
    return connection.Open(ShoppingListTable::kDatabasePath) == 0;
}

void CMainListDlg::ReloadList() {}

void CMainListDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        phantomOk_->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CMainListDlg::OnPhantomOk() {
    app_.MessageBox(QStringLiteral("ok phantom pushed"));
    accept();
}
