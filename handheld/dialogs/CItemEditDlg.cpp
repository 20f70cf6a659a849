/*
 * Edits one shopping-list item in a form of combo boxes, line edits, a notes box and skinned OK
 * and Cancel buttons at fixed pixel positions. SetFields puts an ItemFields into fields_ and the
 * widgets, and shownTexts_ keeps the texts as last shown or loaded. OnInitDialog raises the
 * on-screen keyboard and may fill the lists at once; otherwise the first drop-down fills them from
 * one read of the table. Choosing a listed name loads that stored item. accept checks the texts,
 * may switch to a stored item of the typed name, and only then copies the texts into fields_.
 */
#include "handheld/dialogs/CItemEditDlg.h"

#include "handheld/app/CShopApp.h"
#include "handheld/data/CAdoConnection.h"
#include "handheld/data/CAdoRecordset.h"
#include "handheld/data/ShoppingListTable.h"
#include "handheld/dialogs/CSkinButton.h"
#include "handheld/dialogs/ItemEditComboBox.h"
#include "handheld/resources/ResourceIds.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QSet>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <utility>

namespace {

using namespace ItemEditRules;

// Ordered by name, so equal names keep this order through fillBox's stable sort. FillLists reads
// the columns by index in this order.
const QString kListStatement = QStringLiteral(
    "SELECT ItemName, ID, Store, Dept, UnitOfPurchase from ShoppingLists Order by ItemName");
const QString kIdByName = QStringLiteral("Select ID from ShoppingLists where ItemName = ?");
// LoadItem reads these columns by index, from 0 for the quantity to 7 for the name.
const QString kItemStatement =
    QStringLiteral("Select QtyToBuy, Dept, Store, UnitOfPurchase, DeptOrder, ItemNameDetail, "
                   "Price, ItemName from ShoppingLists where ID = ?");

// The form's rows and columns in pixels, laid out as dialog 159 in dialog units (1.5 pixels
// across, 1.625 down) and spread to fill what the on-screen keyboard leaves free: it covers the
// lowest 80 pixels. The fields at the right reach the window's right margin.
constexpr int kFieldHeight = 21;
constexpr int kRows[] = {3, 28, 53, 78};
constexpr int kNotesTop = 103;
constexpr int kNotesHeight = 48;
constexpr int kFieldLeft = 40;
constexpr int kRight = CItemEditDlg::kWidth - 4;
constexpr int kButtonTop = 160;
constexpr int kButtonHeight = 24;

bool lessIgnoringCase(const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

// Returns the first entry equal to text with letter case ignored, or -1, which setCurrentIndex
// takes as no selection.
int findIgnoringCase(const QComboBox& box, const QString& text) {
    for (int i = 0; i < box.count(); ++i)
        if (QString::compare(box.itemText(i), text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Puts the entries into the box's list in one step, sorted as the box shows them.
void fillBox(QComboBox& box, QList<std::pair<QString, QVariant>> entries) {
    // The stable sort keeps entries that are equal when letter case is ignored in the order they
    // were added.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return lessIgnoringCase(a.first, b.first);
    });
    QList<QStandardItem*> items;
    items.reserve(entries.size());
    for (auto& [text, tag] : entries) {
        auto* item = new QStandardItem(text);
        // Entries added without a tag get no data, and OnNameChosen ignores them.
        if (tag.isValid())
            item->setData(tag, Qt::UserRole);
        items.append(item);
    }
    // A QComboBox's default model is a QStandardItemModel; all rows are appended in one call.
    auto* model = qobject_cast<QStandardItemModel*>(box.model());
    model->invisibleRootItem()->appendRows(items);
}

// Adds the text unless an entry that differs only in letter case is there already.
void addOnce(QList<std::pair<QString, QVariant>>& entries, QSet<QString>& seen,
             const QString& text) {
    // Folding the case keeps the first spelling met: Milk followed by milk lists Milk only.
    if (!seen.contains(text.toCaseFolded())) {
        seen.insert(text.toCaseFolded());
        entries.append({text, QVariant()});
    }
}

QLabel* makeLabel(const QString& text, const QRect& area, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(area);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

CItemEditDlg::CItemEditDlg(CShopApp& app, QWidget* parent) : QDialog(parent), app_(app) {
    setObjectName(QStringLiteral("CItemEditDlg"));
    setWindowTitle(CShopApp::kTitle);
    setWindowIcon(resources::windowIcon());
    setFixedSize(kWidth, kHeight);
    CreateControls();
    ShowFields();
}

CItemEditDlg::~CItemEditDlg() = default;

void CItemEditDlg::CreateControls() {
    QFont dialogFont(QStringLiteral("Tahoma"));
    dialogFont.setStyleHint(QFont::SansSerif);
    dialogFont.setPixelSize(11);
    setFont(dialogFont);

    // Every box fills the lists on its first drop-down, through OnDropDown.
    const auto makeBox = [this](const char* id, int left, int top, int right) {
        auto* box = new ItemEditComboBox(this);
        box->setObjectName(QString::fromLatin1(id));
        box->setGeometry(left, top, right - left, kFieldHeight);
        connect(box, &ItemEditComboBox::aboutToDropDown, this, &CItemEditDlg::OnDropDown);
        return box;
    };
    // The label starts 1 pixel in and ends 3 pixels before the field: labelArea(0, 3, 40) is a 36
    // by 21 rectangle at (1, 3).
    const auto labelArea = [](int left, int row, int right) {
        return QRect(left + 1, row, right - left - 4, kFieldHeight);
    };

    // In the order of the form, which is also the order the focus moves in.
    makeLabel(QStringLiteral("Item:"), labelArea(0, kRows[0], kFieldLeft), this);
    name_ = makeBox("1029", kFieldLeft, kRows[0], kRight);
    // activated fires on a user's choice, not on setCurrentIndex, so the loads in OnNameChosen
    // follow the user's picks and OnInitDialog's direct call.
    connect(name_, &QComboBox::activated, this, &CItemEditDlg::OnNameChosen);

    makeLabel(QStringLiteral("Dept:"), labelArea(0, kRows[1], kFieldLeft), this);
    dept_ = makeBox("1025", kFieldLeft, kRows[1], 126);

    auto* couponMark = new QLabel(this);
    couponMark->setObjectName(QStringLiteral("1085"));
    couponMark->setPixmap(resources::loadBitmap(resources::kCouponMark));
    couponMark->setAlignment(Qt::AlignCenter);
    couponMark->setGeometry(130, kRows[1], 10, kFieldHeight);
    makeLabel(QStringLiteral("Coupon:"), labelArea(140, kRows[1], 190), this);
    coupon_ = new QCheckBox(QStringLiteral("Coupon"), this);
    coupon_->setObjectName(QStringLiteral("1084"));
    // Only the box shows; the label before it names it.
    coupon_->setGeometry(192, kRows[1], style()->pixelMetric(QStyle::PM_IndicatorWidth) + 2,
                         kFieldHeight);

    makeLabel(QStringLiteral("Qty:"), labelArea(0, kRows[2], kFieldLeft), this);
    quantity_ = new QLineEdit(this);
    quantity_->setObjectName(QStringLiteral("1018"));
    quantity_->setGeometry(kFieldLeft, kRows[2], 36, kFieldHeight);
    // Digits only, any number of them, with the empty text accepted.
    quantity_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), quantity_));

    auto* spin = new QWidget(this);
    spin->setObjectName(QStringLiteral("1017"));
    spin->setGeometry(kFieldLeft + 36, kRows[2], 28, kFieldHeight);
    auto* spinLayout = new QHBoxLayout(spin);
    spinLayout->setContentsMargins(1, 0, 0, 0);
    spinLayout->setSpacing(0);
    const auto makeArrow = [spin, spinLayout](const char* id, Qt::ArrowType arrow) {
        auto* button = new QToolButton(spin);
        button->setObjectName(QString::fromLatin1(id));
        button->setArrowType(arrow);
        // Held down, an arrow steps again and again. It takes no focus, so the caret stays in the
        // field.
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        spinLayout->addWidget(button);
        return button;
    };
    connect(makeArrow("1017Down", Qt::LeftArrow), &QToolButton::clicked, this,
            [this] { StepQuantity(-1); });
    connect(makeArrow("1017Up", Qt::RightArrow), &QToolButton::clicked, this,
            [this] { StepQuantity(1); });

    makeLabel(QStringLiteral("Store:"), labelArea(104, kRows[2], 144), this);
    store_ = makeBox("1023", 144, kRows[2], kRight);

    makeLabel(QStringLiteral("Price:"), labelArea(0, kRows[3], kFieldLeft), this);
    price_ = new QLineEdit(this);
    price_->setObjectName(QStringLiteral("1071"));
    price_->setGeometry(kFieldLeft, kRows[3], 52, kFieldHeight);
    // Accepts digits with at most one point anywhere: 3, 3., .5 and the empty text all pass.
    price_->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]*\\.?[0-9]*")), price_));

    makeLabel(QStringLiteral("Sold by the:"), labelArea(92, kRows[3], 166), this);
    unit_ = makeBox("1021", 166, kRows[3], kRight);

    QLabel* notesLabel =
        makeLabel(QStringLiteral("Notes:"), labelArea(0, kNotesTop, kFieldLeft), this);
    notesLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    notesLabel->setContentsMargins(0, 3, 0, 0);
    notes_ = new QPlainTextEdit(this);
    notes_->setObjectName(QStringLiteral("1034"));
    notes_->setGeometry(kFieldLeft, kNotesTop, kRight - kFieldLeft, kNotesHeight);
    // Tab moves on to the next control instead of being typed into the notes.
    notes_->setTabChangesFocus(true);
    notes_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    notes_->setLineWrapMode(QPlainTextEdit::WidgetWidth);

    const auto makeButton = [this](const char* id, const QString& caption, int left) {
        auto* button = new CSkinButton(app_, this);
        button->setObjectName(QString::fromLatin1(id));
        button->setText(caption);
        button->setGeometry(left, kButtonTop, 54, kButtonHeight);
        button->SetupButton(resources::kButton, resources::kButtonPressed, resources::kButton,
                            CSkinButton::kStretch, false, 4);
        return button;
    };
    // OK at 63 and Cancel at 123, each 54 pixels wide, leave a 6-pixel gap between them.
    ok_ = makeButton("1", QStringLiteral("OK"), 63);
    ok_->setDefault(true);
    cancel_ = makeButton("2", QStringLiteral("Cancel"), 123);
    connect(ok_, &QPushButton::clicked, this, &CItemEditDlg::accept);
    connect(cancel_, &QPushButton::clicked, this, &CItemEditDlg::reject);
}

void CItemEditDlg::SetFields(const ItemFields& fields) {
    fields_ = fields;
    // shownItemName_ is the name of the item the form holds; accept compares the typed name with
    // it.
    shownItemName_ = fields.name;
    ShowFields();
}

void CItemEditDlg::ShowFields() {
    name_->setEditText(fields_.name);
    dept_->setEditText(fields_.dept);
    coupon_->setChecked(fields_.coupon);
    quantity_->setText(QString::number(fields_.quantity));
    store_->setEditText(fields_.store);
    price_->setText(priceText(fields_.price));
    unit_->setEditText(fields_.unit);
    notes_->setPlainText(fields_.notes);
    // Taken after the widgets are set, so it holds the texts exactly as FieldTexts reads them
    // back, trimmed.
    shownTexts_ = FieldTexts();
}

// Quantity and price are passed untrimmed; their validators admit no blanks when typed.
ItemEditRules::EntryTexts CItemEditDlg::FieldTexts() const {
    // A name of blanks is no name.
    return {name_->currentText().trimmed(),
            dept_->currentText().trimmed(),
            quantity_->text(),
            store_->currentText().trimmed(),
            unit_->currentText().trimmed(),
            notes_->toPlainText().trimmed(),
            price_->text()};
}

void CItemEditDlg::OnInitDialog() {
    // Reset on every run, so each DoModal reads the table again.
    listsFilled_ = false;
    {
        platform::WaitCursor wait(app_.services().waitCursor);
        app_.services().keyboard.setRaised(true);
        // The name list would drop down and close again before the dialog is seen; what stays
        // is that the lists are filled and the typed name is looked up.
        if (openWithItemList_)
            OnDropDown();
    }
    name_->setFocus();
    // Only after the lists were filled, because restoreTexts then selected the entry that matches
    // the typed name, case ignored. Choosing it loads that stored item. A name new to the table
    // has its free-ID entry, whose load finds no row and changes nothing. Either way the quantity
    // gets the focus, selected.
    if (!name_->currentText().isEmpty() && listsFilled_) {
        if (name_->currentIndex() >= 0)
            OnNameChosen(name_->currentIndex());
        quantity_->setFocus();
        quantity_->selectAll();
    }
}

int CItemEditDlg::DoModal() {
    OnInitDialog();
    return exec() == QDialog::Accepted ? 1 : 0;
}

void CItemEditDlg::OnDropDown() {
    if (listsFilled_)
        return;
    // A failed fill is not tried again.
    listsFilled_ = true;
    FillLists();
}

void CItemEditDlg::FillLists() {
    platform::WaitCursor wait(app_.services().waitCursor);
    // Every box keeps what it shows, including what the user has typed.
    const std::pair<ItemEditComboBox*, QString> boxes[] = {{name_, name_->currentText()},
                                                           {dept_, dept_->currentText()},
                                                           {store_, store_->currentText()},
                                                           {unit_, unit_->currentText()}};
    // setCurrentIndex first selects the matching entry, then setEditText puts back the exact text,
    // so a differing case stays as typed. Signals are blocked throughout.
    const auto restoreTexts = [&boxes] {
        for (const auto& [box, text] : boxes) {
            const QSignalBlocker blocker(box);
            box->setCurrentIndex(findIgnoringCase(*box, text));
            box->setEditText(text);
        }
    };
    // The texts were saved above and are restored on both paths below, whether the table is read
    // or not.
    for (const auto& [box, text] : boxes) {
        const QSignalBlocker blocker(box);
        box->clear();
    }

    CAdoConnection connection(app_.device());
    connection.Open(ShoppingListTable::kDatabasePath);
    CAdoRecordset rows;
    if (!rows.Open(kListStatement, &connection, CAdoRecordset::adOpenForwardOnly,
                   CAdoRecordset::adLockOptimistic, CAdoRecordset::adCmdUnknown)) {
        restoreTexts();
        app_.MessageBox(kCouldNotOpenDatabase);
        return;
    }

    QList<std::pair<QString, QVariant>> names;
    QList<std::pair<QString, QVariant>> stores;
    QList<std::pair<QString, QVariant>> depts;
    // The blank entry lets the user choose no unit.
    QList<std::pair<QString, QVariant>> units{{QStringLiteral(" "), QVariant()}};
    QSet<QString> seenStores;
    QSet<QString> seenDepts;
    // The blank unit counts as seen, so a stored unit of one blank is not listed twice; an empty
    // unit is never listed.
    QSet<QString> seenUnits{QStringLiteral(" ")};
    QSet<long> ids;
    long highestId = 0;
    for (; !rows.IsEOF(); rows.MoveNext()) {
        // Each ID is noted, to find one that no row holds for a new typed name.
        const long id = wholeNumber(rows.Field(1).GetValueAsText());
        ids.insert(id);
        highestId = std::max(highestId, id);
        // A name stored twice is listed twice, each with its own item.
        names.append({rows.Field(0).GetValueAsText(), QVariant::fromValue(qlonglong(id))});
        addOnce(stores, seenStores, rows.Field(2).GetValueAsText());
        addOnce(depts, seenDepts, rows.Field(3).GetValueAsText());
        const QString unit = rows.Field(4).GetValueAsText();
        if (!unit.isEmpty())
            addOnce(units, seenUnits, unit);
    }
    rows.Close();
    connection.Close();

    // A name that is not stored yet is offered too, tagged with an ID that no row has.
    const QString& typedName = boxes[0].second;
    const bool typedNameListed =
        std::any_of(names.cbegin(), names.cend(), [&typedName](const auto& entry) {
            return QString::compare(entry.first, typedName, Qt::CaseInsensitive) == 0;
        });
    if (!typedName.isEmpty() && !typedNameListed) {
        // The application's next free ID is used unless a row holds it, and then one above the
        // highest ID read: IDs 1, 2 and 7 with next free 2 give 8. With an empty table, the next
        // free ID is always taken.
        const long freeId = ids.contains(app_.NextFreeId()) ? highestId + 1 : app_.NextFreeId();
        names.append({typedName, QVariant::fromValue(qlonglong(freeId))});
    }

    fillBox(*name_, std::move(names));
    fillBox(*dept_, std::move(depts));
    fillBox(*store_, std::move(stores));
    fillBox(*unit_, std::move(units));
    // Restored last, after the lists are filled, so the index found belongs to the new list.
    restoreTexts();
}

void CItemEditDlg::OnNameChosen(int entry) {
    const QVariant tag = name_->itemData(entry, Qt::UserRole);
    if (tag.isValid())
        LoadItem(long(tag.toLongLong()));
}

// The query matches the name exactly. Returns the first row's ID, or none when the table cannot be
// read or has no such name.
std::optional<long> CItemEditDlg::StoredItemId(const QString& name) {
    CAdoConnection connection(app_.device());
    connection.Open(ShoppingListTable::kDatabasePath);
    CAdoRecordset row;
    if (!row.Open(kIdByName, &connection, CAdoRecordset::adOpenForwardOnly,
                  CAdoRecordset::adLockReadOnly, CAdoRecordset::adCmdUnknown, {name}) ||
        row.IsEOF())
        return std::nullopt;
    return long(wholeNumber(row.Field(0).GetValueAsText()));
}

// True only when the row was found and shown; otherwise every widget keeps its text.
bool CItemEditDlg::LoadItem(long id) {
    CAdoConnection connection(app_.device());
    connection.Open(ShoppingListTable::kDatabasePath);
    CAdoRecordset row;
    if (!row.Open(kItemStatement, &connection, CAdoRecordset::adOpenForwardOnly,
                  CAdoRecordset::adLockOptimistic, CAdoRecordset::adCmdUnknown,
                  {db::Value(std::int64_t(id))}) ||
        row.IsEOF())
        return false; // a name that is not stored yet: the fields stay as they are
    // The coupon belongs to the item being edited, not to the one whose values are taken.
    quantity_->setText(QString::number(wholeNumber(row.Field(0).GetValueAsText())));
    dept_->setEditText(row.Field(1).GetValueAsText());
    store_->setEditText(row.Field(2).GetValueAsText());
    unit_->setEditText(row.Field(3).GetValueAsText());
    // DeptOrder has no widget, so it goes straight into fields_.
    fields_.deptOrder = deptOrder(row.Field(4).GetValueAsText());
    notes_->setPlainText(row.Field(5).GetValueAsText());
    price_->setText(priceText(realNumber(row.Field(6).GetValueAsText())));
    // The stored spelling replaces the typed one, and shownTexts_ is taken again so the loaded
    // values count as shown.
    shownItemName_ = row.Field(7).GetValueAsText();
    name_->setEditText(shownItemName_);
    shownTexts_ = FieldTexts();
    return true;
}

void CItemEditDlg::StepQuantity(int step) {
    // When parseQuantity gives no value, the count starts from 0. The result is held within 0 to
    // kMaxQuantity, so stepping down from 0 stays at 0.
    const int quantity = parseQuantity(quantity_->text()).value_or(0) + step;
    quantity_->setText(QString::number(std::clamp(quantity, 0, kMaxQuantity)));
}

QWidget* CItemEditDlg::FieldWidget(Field field) const {
    switch (field) {
    case Field::Name:
        return name_;
    case Field::Dept:
        return dept_;
    case Field::Quantity:
        return quantity_;
    case Field::Store:
        return store_;
    case Field::Unit:
        return unit_;
    case Field::Notes:
        return notes_;
    case Field::Price:
        return price_;
    }
    // Reached only for a value outside the enumeration; the name field then takes the focus.
    return name_;
}

void CItemEditDlg::accept() {
    const EntryTexts entry = FieldTexts();
    // checkEntry gets the texts now typed along with those last shown or loaded. A problem carries
    // the message to show and the field to send the user to, and the dialog stays open.
    if (const std::optional<EntryProblem> problem = checkEntry(entry, shownTexts_)) {
        app_.MessageBox(problem->message);
        QWidget* field = FieldWidget(problem->field);
        field->setFocus();
        if (auto* box = qobject_cast<QComboBox*>(field))
            box->lineEdit()->selectAll();
        else if (auto* edit = qobject_cast<QLineEdit*>(field))
            edit->selectAll();
        else if (auto* notes = qobject_cast<QPlainTextEdit*>(field))
            notes->selectAll();
        return;
    }
    // When adding, a typed name that is already stored loads that item and leaves the dialog open.
    // The next OK then finds the name equal to shownItemName_ and closes. If the name is not found
    // or its row cannot be loaded, the dialog closes with the typed values.
    if (adding_ && entry.name != shownItemName_) {
        if (const std::optional<long> id = StoredItemId(entry.name); id && LoadItem(*id)) {
            quantity_->setFocus();
            quantity_->selectAll();
            return;
        }
    }
    fields_.name = entry.name;
    fields_.dept = entry.dept;
    // A quantity or price beyond the editor's range passed only as it was shown.
    fields_.quantity = parseQuantity(entry.quantity).value_or(wholeNumber(entry.quantity));
    fields_.store = entry.store;
    fields_.unit = entry.unit;
    fields_.notes = entry.notes;
    fields_.price = parsePrice(entry.price).value_or(realNumber(entry.price));
    fields_.coupon = coupon_->isChecked();
    // The keyboard is lowered on both ways out, here and in reject.
    app_.services().keyboard.setRaised(false);
    QDialog::accept();
}

void CItemEditDlg::reject() {
    app_.services().keyboard.setRaised(false);
    QDialog::reject();
}
