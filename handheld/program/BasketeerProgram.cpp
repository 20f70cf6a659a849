/*
 * Hands the application object the program's two parts: a maker for the main list window, bound to
 * the application, and the start-up logo's show function.
 */
#include "handheld/program/BasketeerProgram.h"

#include "handheld/dialogs/LogoWindow.h"
#include "handheld/mainwindow/CMainListDlg.h"

CShopApp::Parts basketeerParts() {
    return CShopApp::Parts{
        [](CShopApp& app) -> std::unique_ptr<ModalMainWindow> {
            return std::make_unique<CMainListDlg>(app);
        },
        &LogoWindow::showFrom,
    };
}
