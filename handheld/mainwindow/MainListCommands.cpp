/*
 * Maps the main window's menu command numbers to handlers. Each handler runs a dialog or a list
 * command, then calls back into the window through Window to refocus the list, rebuild the tabs or
 * reload it. Run returns false for a number it does not handle, so the caller can deal with it
 * elsewhere.
 */
#include "handheld/mainwindow/MainListCommands.h"

#include "handheld/app/CShopApp.h"
#include "handheld/dialogs/CAboutDlg.h"
#include "handheld/dialogs/CArrangeDeptsDlg.h"
#include "handheld/dialogs/CRenameDlg.h"
#include "handheld/dialogs/CSettingsDlg.h"
#include "handheld/mainwindow/ClipboardText.h"
#include "handheld/mainwindow/ListCommands.h"

#include <utility>

MainListCommands::MainListCommands(CShopApp& app, Window window)
    : app_(app), window_(std::move(window)) {}

bool MainListCommands::Run(int command) {
    switch (command) {
    case kClearListCommand:
        OnClearList();
        return true;
    case kClearCouponsCommand:
        OnClearCoupons();
        return true;
    case kCopyListCommand:
        OnCopyList();
        return true;
    case kArrangeCommand:
        OnArrange();
        return true;
    case kRenameCommand:
        OnRename();
        return true;
    case kOptionsCommand:
        OnOptions();
        return true;
    case kAboutCommand:
        OnAbout();
        return true;
    case kHelpCommand:
        app_.StartHelp();
        return true;
    default:
        return false;
    }
}

void MainListCommands::OnClearList() {
    // A fresh ListCommands is made for each call; the list is reloaded only when the user said
    // Yes.
    if (ListCommands(app_).ClearList())
        window_.reloadList();
}

void MainListCommands::OnClearCoupons() {
    if (ListCommands(app_).ClearCoupons())
        window_.reloadList();
}

void MainListCommands::OnCopyList() {
    ClipboardText::copyList(app_, *window_.list);
}

void MainListCommands::OnArrange() {
    // On a store's tab the walk of that store is arranged, on the Need tab every store's.
    CArrangeDeptsDlg dialog(app_, window_.widget,
                            window_.shownStore ? window_.shownStore() : QString());
    dialog.DoModal();
    window_.focusList();
    // The list gets focus back either way, but it is read again only when the dialog reports a
    // change.
    if (dialog.Changed())
        window_.reloadList();
}

void MainListCommands::OnRename() {
    CRenameDlg dialog(app_, window_.widget);
    dialog.DoModal();
    // The view stays as it was, even when its store now has another name.
    window_.rebuildTabs();
    window_.reloadList();
}

void MainListCommands::OnOptions() {
    CSettingsDlg dialog(app_, window_.widget);
    dialog.DoModal();
    // Cancel too: the font is made again from the size in memory.
    app_.CreateListFont();
    window_.setTabFont();
    window_.reloadList();
    // The controls are read again after the reload, and the wait cursor is ended last.
    window_.readControls();
    dialog.EndWaitCursor();
}

void MainListCommands::OnAbout() {
    CAboutDlg dialog(app_, window_.widget);
    dialog.DoModal();
    // Focus goes back to the list once the dialog closes.
    window_.focusList();
}
