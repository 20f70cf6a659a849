/*
 * Builds the strip at the bottom of the window: a Tools button that pops up a menu made from
 * kToolsMenu, and a toolbar filled from the resource table of buttons. Each command becomes one
 * QAction owned by the bar and named by its number, so Action finds it again with findChild. A
 * toolbar button whose command the menu already made reuses that action. Each action's triggered
 * signal becomes commandChosen with its number, and the listener does the work.
 */
#include "handheld/mainwindow/CommandBar.h"

#include "handheld/app/CShopApp.h"
#include "handheld/resources/ResourceIds.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QToolBar>
#include <QToolButton>

namespace {

// The Tools menu in its order; command 0 is a separator.
struct MenuItem {
    int command;
    const char* text;
};
// A zero command marks a separator; the loop checks the command first, so the null text is never
// read.
constexpr MenuItem kToolsMenu[] = {
    {32793, "&New Item"},
    {32792, "&Delete Item"},
    {32791, "&Edit Item"},
    {32776, "&Arrange Departments"},
    {32798, "Rena&me..."},
    {0, nullptr},
    {32771, "C&lear List"},
    {32802, "Clear Co&upons"},
    {32789, "&Copy List"},
    {32804, "Re&fresh"},
    {0, nullptr},
    {32790, "A&bout Basketeer"},
    {32795, "&Options"},
    {0, nullptr},
    {CommandBar::kHelpCommand, "&Help"},
};

} // namespace

CommandBar::CommandBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("CommandBar"));
    setFixedHeight(kHeight);
    setFont(CShopApp::HandheldFont());

    toolsMenu_ = new QMenu(QStringLiteral("&Tools"), this);
    toolsMenu_->setObjectName(QString::number(kMenuId));
    toolsMenu_->setFont(CShopApp::HandheldFont());
    // Rows as close as a pocket computer's menu, so that the whole menu fits above the bar on
    // a 320 pixel screen.
    toolsMenu_->setStyleSheet(
        QStringLiteral("QMenu::item { padding: 3px 16px 3px 4px; }"
                       "QMenu::item:selected { background: palette(highlight); "
                       "color: palette(highlighted-text); }"));
    for (const MenuItem& item : kToolsMenu) {
        if (item.command == 0)
            toolsMenu_->addSeparator();
        else
            toolsMenu_->addAction(AddCommand(item.command, QString::fromUtf8(item.text)));
    }

    toolsButton_ = new QToolButton(this);
    toolsButton_->setObjectName(QStringLiteral("ToolsButton"));
    toolsButton_->setText(toolsMenu_->title());
    toolsButton_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolsButton_->setAutoRaise(true);
    toolsButton_->setFocusPolicy(Qt::NoFocus);
    connect(toolsButton_, &QToolButton::clicked, this, &CommandBar::OpenToolsMenu);

    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(QString::number(kToolbarId));
    toolbar_->setIconSize(resources::kToolbarImageSize);
    toolbar_->setMovable(false);
    toolbar_->setFloatable(false);
    toolbar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The bar paints the strip; the toolbar only holds the buttons.
    toolbar_->setStyleSheet(QStringLiteral("QToolBar { border: none; background: transparent; "
                                           "spacing: 0px; padding: 0px; }"));
    const QList<QPixmap> pictures =
        resources::loadImageList(resources::kToolbar, resources::kToolbarImageSize);
    for (const resources::ToolbarButton& button : resources::kToolbarButtons) {
        if (button.image < 0) {
            toolbar_->addSeparator();
            continue;
        }
        const QString tip = QString::fromUtf8(button.toolTip);
        QAction* action = Action(button.command);
        // A command already made by the menu, such as Help, keeps its menu text and gains the icon
        // and tip here.
        if (!action)
            action = AddCommand(button.command, tip);
        // An image index past the loaded pictures leaves the button without an icon instead of
        // reading out of range.
        if (button.image < pictures.size())
            action->setIcon(QIcon(pictures.at(button.image)));
        action->setIconVisibleInMenu(false);
        action->setToolTip(tip);
        toolbar_->addAction(action);
        // The button widget exists only once the action is on the toolbar; it is named, for
        // example, Button57670 for Help.
        if (QWidget* shown = toolbar_->widgetForAction(action)) {
            shown->setObjectName(QStringLiteral("Button%1").arg(button.command));
            shown->setFocusPolicy(Qt::NoFocus);
        }
    }

    // Command 32801 is looked up from the toolbar table; it starts unchecked and disabled until
    // SetQuantityFilter is called.
    QAction* filter = Action(kQuantityFilterCommand);
    filter->setCheckable(true);
    filter->setEnabled(false);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 1, 2, 0);
    layout->setSpacing(2);
    layout->addWidget(toolsButton_);
    layout->addWidget(toolbar_);
    layout->addStretch(1);
}

CommandBar::~CommandBar() = default;

QAction* CommandBar::AddCommand(int command, const QString& text) {
    auto* action = new QAction(text, this);
    action->setObjectName(QString::number(command));
    // The command is captured by value, so each action reports its own number.
    connect(action, &QAction::triggered, this, [this, command] { emit commandChosen(command); });
    return action;
}

QAction* CommandBar::Action(int command) const {
    // Only direct children are searched, so the separator actions owned by the menu and the
    // toolbar are never matched.
    return findChild<QAction*>(QString::number(command), Qt::FindDirectChildrenOnly);
}

void CommandBar::SetQuantityFilter(bool enabled, bool on) {
    QAction* filter = Action(kQuantityFilterCommand);
    filter->setEnabled(enabled);
    filter->setChecked(on);
}

void CommandBar::OpenToolsMenu() {
    const QSize menuSize = toolsMenu_->sizeHint();
    // Putting the menu's top one menu height above the button makes it open upward. For example, a
    // menu 200 pixels tall over a button at y 294 opens at y 94.
    toolsMenu_->popup(toolsButton_->mapToGlobal(QPoint(0, -menuSize.height())));
}

void CommandBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(rect().topLeft(), rect().topRight());
}
