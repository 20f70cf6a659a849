#pragma once

#include "handheld/app/ModalMainWindow.h"

#include <QDialog>
#include <QString>

class CShopApp;
class QPushButton;

// The handheld's main window (dialog 138): the shopping list, its store tabs, the department
// filter, the SnapAdd line and the commands.
class CMainListDlg : public QDialog, public ModalMainWindow {
    Q_OBJECT
public:
    static constexpr int kWidth = 240;
    static constexpr int kHeight = 268;
    static inline const QString kAllItems = QStringLiteral("All Items");

    explicit CMainListDlg(CShopApp& app, QWidget* parent = nullptr);
    ~CMainListDlg() override;

    int DoModal() override;

    bool MyListFlag() const { return myList_; }
    bool QuantityFilterFlag() const { return quantityFilter_; }
    const QString& StoreFilter() const { return storeFilter_; }
    const QString& RememberedDeptFilter() const { return rememberedDeptFilter_; }
    double RunningTotal() const { return runningTotal_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnInitDialog();
    void CheckTableStructure();
    void RebuildTabs();
    bool FillDeptFilter();
    void ReloadList();
    void OnPhantomOk();

    CShopApp& app_;
    QPushButton* phantomOk_ = nullptr;
    bool myList_ = true;
    bool quantityFilter_ = false;
    QString storeFilter_ = QStringLiteral("*");
    QString rememberedDeptFilter_ = kAllItems;
    double runningTotal_ = 0;
};
