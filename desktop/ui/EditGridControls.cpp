#include "desktop/ui/EditGridControls.h"

#include "desktop/data/FieldRoutines.h"
#include "desktop/ui/CompanionArt.h"
#include "desktop/ui/GridModel.h"
#include "desktop/ui/ItemCellDelegate.h"
#include "desktop/ui/Twips.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace {

// A refresh after a synchronization was asked for, in case its end is not heard of.
constexpr int kRefreshAfterSyncMs = 15000;

QLabel* label(QWidget* parent, const QString& text) {
    auto* caption = new QLabel(text, parent);
    return caption;
}

} // namespace

void EditGridControls::build(QMainWindow& window, GridModel* model) {
    auto* page = new QWidget(&window);
    window.setCentralWidget(page);
    // The layout in twips was made for the desktop's 8-point dialog font.
    QFont dialogFont = page->font();
    dialogFont.setPointSizeF(8);
    page->setFont(dialogFont);

    addLabel = label(page, QStringLiteral("Add an item:"));
    Text1 = new QLineEdit(page);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setMaxLength(ItemFields::kNameLength);
    qtyLabel = label(page, QStringLiteral("Qty"));
    qtytobuy = new QLineEdit(page);
    qtytobuy->setObjectName(QStringLiteral("qtytobuy"));
    qtytobuy->setMaxLength(6);
    qtytobuy->setAlignment(Qt::AlignCenter);
    txtUnitOfPurchase = label(page, QString());
    txtUnitOfPurchase->setObjectName(QStringLiteral("txtUnitOfPurchase"));
    btnAdd = new QPushButton(QStringLiteral("Add"), page);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnAdd->setDefault(true);
    btnClr = new QPushButton(QStringLiteral("Clear"), page);
    btnClr->setObjectName(QStringLiteral("btnClr"));
    txtSubTotal = new QLineEdit(page);
    txtSubTotal->setObjectName(QStringLiteral("txtSubTotal"));
    txtSubTotal->setReadOnly(true);
    txtSubTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtSubTotal->setFocusPolicy(Qt::NoFocus);
    // On the button face, in the button's own text colour: legible in any theme.
    QPalette face = txtSubTotal->palette();
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    face.setColor(QPalette::Text, face.color(QPalette::ButtonText));
    txtSubTotal->setPalette(face);
    // The picture is the green arrows; the word under it is drawn in the theme's text colour.
    Command1 = new QToolButton(page);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setToolTip(QStringLiteral("Sync"));
    Command1->setAutoRaise(true);
    Command1->setText(QStringLiteral("Sync"));
    Command1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    Command1->setIconSize(QSize(26, 26));
    Command1->setIcon(QIcon(QPixmap::fromImage(CompanionArt::paintSyncArrows(26))));
    QFont syncFont = Command1->font();
    syncFont.setBold(true);
    Command1->setFont(syncFont);
    layOutTopRow(page);

    SSTab1 = new QTabBar(page);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->setExpanding(false);
    SSTab1->setUsesScrollButtons(true);
    SSTab1->setDrawBase(false);
    tabPage = new QFrame(page);
    tabPage->setFrameShape(QFrame::StyledPanel);
    tabPage->lower();

    DataGrid1 = new QTableView(page);
    DataGrid1->setObjectName(QStringLiteral("DataGrid1"));
    QFont gridFont(QStringLiteral("Arial"));
    gridFont.setPointSizeF(8.25);
    DataGrid1->setFont(gridFont);
    DataGrid1->setModel(model);
    DataGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DataGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // A double-click opens the edit form; a cell is edited in place by F2, Enter or a second
    // click, never by a stray key.
    DataGrid1->setEditTriggers(QAbstractItemView::SelectedClicked |
                               QAbstractItemView::EditKeyPressed);
    DataGrid1->verticalHeader()->setDefaultSectionSize(QFontMetrics(gridFont).height() + 6);
    DataGrid1->verticalHeader()->setFixedWidth(14);
    DataGrid1->horizontalHeader()->setHighlightSections(false);
    for (int column = 0; column < GridModel::ColumnCount; ++column)
        DataGrid1->setColumnWidth(column,
                                  twips::toPixels(GridModel::width(GridModel::Column(column))));
    DataGrid1->setColumnHidden(GridModel::IdColumn, true);
    DataGrid1->horizontalHeader()->setStretchLastSection(true);
    delegate = new ItemCellDelegate(GridModel::ItemColumn, DataGrid1);
    DataGrid1->setItemDelegate(delegate);

    btnAllItems = new QPushButton(QStringLiteral("All Items"), page);
    btnAllItems->setObjectName(QStringLiteral("btnAllItems"));
    btnAllItems->hide();
    cmbDeptFilter = new QComboBox(page);
    cmbDeptFilter->setObjectName(QStringLiteral("cmbDeptFilter"));
    cmbDeptFilter->setEditable(true);
    cmbDeptFilter->setInsertPolicy(QComboBox::NoInsert);

    lblSyncStatus = new QLabel(&window);
    lblSyncStatus->setObjectName(QStringLiteral("lblSyncStatus"));
    window.statusBar()->addWidget(lblSyncStatus, 1);
    window.statusBar()->setSizeGripEnabled(false);

    tmrRefreshNow = new QTimer(&window);
    tmrRefreshNow->setObjectName(QStringLiteral("tmrRefreshNow"));
    tmrRefreshNow->setInterval(kRefreshAfterSyncMs);
    tmrRefreshNow->setSingleShot(true);
}

void EditGridControls::layOut(const QRect& area) {
    topRow->setGeometry(0, 0, area.width(), twips::toPixels(720) - 1);

    // The tabs and the grid grow with the window; the department filter stays under the grid.
    const QRect tabs(twips::toPixels(60), twips::toPixels(720),
                     std::max(area.width() - twips::toPixels(120), 200),
                     std::max(area.bottom() - twips::toPixels(720) - 3, 120));
    const int barHeight = SSTab1->sizeHint().height();
    SSTab1->setGeometry(tabs.left(), tabs.top(), tabs.width(), barHeight);
    tabPage->setGeometry(tabs.left(), tabs.top() + barHeight - 1, tabs.width(),
                         tabs.height() - barHeight + 1);
    const int filterHeight = twips::toPixels(315);
    const int filterTop = tabs.bottom() - twips::toPixels(120) - filterHeight;
    // "All Items" as wide as its caption asks, just left of the filter; both stay inside the
    // tab page when the window is narrowed.
    const int allItemsWidth = std::max(twips::toPixels(720), btnAllItems->sizeHint().width());
    const int filterWidth = twips::toPixels(1935);
    const int filterLeft =
        std::max(std::min(twips::toPixels(6180), tabs.right() - twips::toPixels(120) - filterWidth),
                 twips::toPixels(180) + allItemsWidth + 2);
    cmbDeptFilter->setGeometry(filterLeft, filterTop, filterWidth, filterHeight);
    btnAllItems->setGeometry(filterLeft - 2 - allItemsWidth, filterTop, allItemsWidth,
                             filterHeight);
    const int gridTop = std::max(twips::toPixels(1125), tabs.top() + barHeight + 6);
    DataGrid1->setGeometry(twips::toPixels(180), gridTop, tabs.width() - twips::toPixels(240),
                           filterTop - twips::toPixels(90) - gridTop);
}

// The add row in a row of its own. A wider window widens the add box first; a narrower one
// takes the room between the groups, then narrows the add box. The window is never narrower
// than the row, so that the subtotal and Sync always show.
void EditGridControls::layOutTopRow(QWidget* page) {
    topRow = new QWidget(page);
    topRow->setObjectName(QStringLiteral("topRow"));
    auto* row = new QHBoxLayout(topRow);
    row->setContentsMargins(twips::toPixels(180), 0, twips::toPixels(120), 0);
    row->setSpacing(twips::toPixels(60));
    const QFontMetrics metrics(page->font());
    Text1->setMinimumWidth(twips::toPixels(1200));
    Text1->setMaximumWidth(twips::toPixels(4500));
    qtytobuy->setFixedWidth(
        std::max(twips::toPixels(375), metrics.horizontalAdvance(QStringLiteral("9999")) + 10));
    txtUnitOfPurchase->setMinimumWidth(twips::toPixels(675));
    txtSubTotal->setFixedWidth(
        std::max(twips::toPixels(990),
                 metrics.horizontalAdvance(QStringLiteral("$99,999.99")) + lineEditPadding()));
    Command1->setFixedSize(Command1->sizeHint().expandedTo(twips::rect(0, 0, 795, 675).size()));
    const auto gap = [row](int twipsWide, QSizePolicy::Policy policy) {
        row->addSpacerItem(new QSpacerItem(twips::toPixels(twipsWide), 0, policy));
    };
    row->addWidget(addLabel);
    row->addWidget(Text1);
    gap(15, QSizePolicy::Fixed);
    row->addWidget(qtyLabel);
    row->addWidget(qtytobuy);
    row->addWidget(txtUnitOfPurchase);
    row->addWidget(btnAdd);
    row->addWidget(btnClr);
    gap(600, QSizePolicy::Preferred);
    row->addWidget(txtSubTotal);
    gap(300, QSizePolicy::Expanding);
    row->addWidget(Command1);
    page->setMinimumWidth(row->minimumSize().width());
}

void EditGridControls::showSubtotal(const QString& money) {
    const QFontMetrics metrics(txtSubTotal->font());
    const int padding = lineEditPadding();
    const int least = std::max(twips::toPixels(990),
                               metrics.horizontalAdvance(QStringLiteral("$99,999.99")) + padding);
    // A thousand times the most a full list of the dearest items comes to: still a figure
    // for the row, not for the whole screen.
    const int most =
        metrics.horizontalAdvance(QStringLiteral("$999,999,999,999,999,999.99")) + padding;
    const int wanted = metrics.horizontalAdvance(money) + padding;
    const int width = std::clamp(wanted, least, most);
    txtSubTotal->setFixedWidth(width);
    // Cut at its end, never at its start: the leading digits say how large the figure is.
    txtSubTotal->setText(
        wanted <= most ? money : metrics.elidedText(money, Qt::ElideRight, width - padding));
    txtSubTotal->setToolTip(money);
    txtSubTotal->setCursorPosition(0);
    QWidget* page = topRow->parentWidget();
    page->setMinimumWidth(topRow->layout()->minimumSize().width());
}

int EditGridControls::lineEditPadding() const {
    // Qt keeps two pixels of margin each side of a line edit's text, inside its frame.
    const int frame =
        txtSubTotal->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, txtSubTotal);
    const QMargins margins = txtSubTotal->textMargins();
    return 2 * frame + 4 + margins.left() + margins.right() + 4; // and a little air
}

bool EditGridControls::cellEditorOpen() const {
    // Counted by the delegate from the editor's making, not from its showing: a reread that
    // came between the two would close an editor the user is about to type into.
    return delegate->editorOpen();
}
