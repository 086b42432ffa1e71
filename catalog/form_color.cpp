/*
 * Builds the colour-card dialog: ten recommended swatches on the first tab, the two card pictures
 * on the others, and a bottom row with a note, the number box, the preview and the buttons.
 * FormCreate reads every card through the data module once, works out the cells, draws both
 * pictures and fills the swatches. Presses on the pictures and swatches, and Enter in the number
 * box, all run under RunGuarded. Each of these updates the preview ShapeColor, EditColorNumber,
 * CurrentNumber and CurrentName. done(1) or done(2) then ends the dialog.
 */
#include "catalog/form_color.h"
#include "platform/guarded_connect.h"

#include "catalog/data_module.h"
#include "platform/bitmap.h"
#include "platform/dialog_buttons.h"
#include "platform/errors.h"
#include "platform/prompts.h"
#include "render/colour_swatch.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tav {

TFormColor *FormColor = nullptr;

namespace {

constexpr QSize kCardSize(752, 389);
constexpr QSize kSwatchSize(121, 65);
// Swatch i sits at column i % 4 and row i / 4, so the ten swatches fill rows of 4, 4 and 2; for
// example, index 5 lands at x 165, y 128.
constexpr int kSwatchX[] = {20, 165, 310, 455};
constexpr int kSwatchY[] = {16, 128, 240};
// Each name label starts 72 px below its swatch's top, just under the 65 px swatch.
constexpr int kLabelBelow = 72;

}  // namespace

TColourCardImage::TColourCardImage(QWidget *parent) : QWidget(parent)
{
    // The card size is fixed because FormCreate computes the cells from this widget's size, so the
    // cells must match the pixels that are pressed.
    setFixedSize(kCardSize);
    setToolTip(QStringLiteral("点击选择颜色，双击选定并退出"));
}

void TColourCardImage::SetPicture(const QImage &picture)
{
    picture_ = picture;
    update();
}

void TColourCardImage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The picture is drawn unscaled at the origin, so a press point in the widget is also a point
    // in the picture.
    if (!picture_.isNull()) painter.drawImage(QPoint(0, 0), OpaqueForDisplay(picture_));
}

// The press is reported in widget coordinates, truncated to whole pixels.
void TColourCardImage::mousePressEvent(QMouseEvent *event) { emit mouseDown(event->position().toPoint()); }

void TColourCardImage::mouseDoubleClickEvent(QMouseEvent *) { emit doubleClicked(); }

TFormColor::TFormColor(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormColor"));
    setWindowTitle(QStringLiteral("电子色卡-色彩选择"));
    setFixedSize(762, 486);

    PageControl1 = new QTabWidget(this);
    PageControl1->setGeometry(0, 0, 762, 420);
    // TabSheet2 is added first, so the recommended page is tab 0 whatever the sheets' numbers.
    TabSheet2 = new QWidget;
    TabSheet2->setAutoFillBackground(true);
    TabSheet2->setStyleSheet(QStringLiteral("background:white;"));
    auto *heading = new QLabel(QStringLiteral("色板"), TabSheet2);
    heading->move(610, 16);
    for (int i = 0; i < kSwatchCount; ++i) {
        auto *swatch = new QFrame(TabSheet2);
        swatch->setObjectName(QStringLiteral("ShapeColor%1").arg(i + 1));
        swatch->setGeometry(kSwatchX[i % 4], kSwatchY[i / 4], kSwatchSize.width(), kSwatchSize.height());
        swatch->setCursor(Qt::PointingHandCursor);
        // Swatches are plain frames with no signals; the dialog's eventFilter turns their presses
        // into ShapeColor1MouseDown.
        swatch->installEventFilter(this);
        ShapeColors[static_cast<size_t>(i)] = swatch;
        auto *label = new QLabel(TabSheet2);
        label->setObjectName(QStringLiteral("ColorNameText%1").arg(i + 1));
        label->move(swatch->x(), swatch->y() + kLabelBelow);
        ColorNameTexts[static_cast<size_t>(i)] = label;
    }
    TabSheet1 = new QWidget;
    Image1 = new TColourCardImage(TabSheet1);
    TabSheet3 = new QWidget;
    Image2 = new TColourCardImage(TabSheet3);
    PageControl1->addTab(TabSheet2, QStringLiteral("推荐流行色"));
    PageControl1->addTab(TabSheet1, QStringLiteral("涂料千色卡"));
    PageControl1->addTab(TabSheet3, QStringLiteral("300中国建筑色卡"));
    PageControl1->setCurrentIndex(0);

    auto *bottom = new QWidget(this);
    bottom->setGeometry(0, 420, 762, 66);
    auto *row = new QHBoxLayout(bottom);
    row->setContentsMargins(4, 2, 4, 2);
    Memo1 = new QPlainTextEdit(bottom);
    Memo1->setReadOnly(true);
    Memo1->setPlainText(QStringLiteral("提示：由于显示器色彩与实\n际颜\n色可能有程度不等色差，准\n确颜\n色以实际色卡为准"));
    Memo1->setFixedWidth(200);
    row->addWidget(Memo1);
    row->addWidget(new QLabel(QStringLiteral("色号:"), bottom));
    EditColorNumber = new QLineEdit(bottom);
    EditColorNumber->setReadOnly(true);
    EditColorNumber->setFixedWidth(90);
    EditColorNumber->installEventFilter(this);
    row->addWidget(EditColorNumber);
    SpeedButton2 = new QPushButton(QStringLiteral("确定"), bottom);
    // The button stays hidden; its lookup is reached through Enter in EditColorNumber, which the
    // dialog filters.
    SpeedButton2->setVisible(false);
    row->addWidget(SpeedButton2);
    ShapeColor = new QFrame(bottom);
    ShapeColor->setObjectName(QStringLiteral("ShapeColor"));
    ShapeColor->setFixedSize(259, 63);
    row->addWidget(ShapeColor);
    SpeedButton1 = new QPushButton(QStringLiteral("选定"), bottom);
    row->addWidget(SpeedButton1);
    // The preview starts white and stays so unless FormCreate finds a recommended colour.
    SetPreview(Qt::white);

    // The lambdas forward the press point, and RunGuarded handles any exception the handler
    // throws.
    connect(Image1, &TColourCardImage::mouseDown, this, [this](QPoint at) { RunGuarded([&] { Image1MouseDown(at); }); });
    connect(Image2, &TColourCardImage::mouseDown, this, [this](QPoint at) { RunGuarded([&] { Image2MouseDown(at); }); });
    ConnectGuarded(Image1, &TColourCardImage::doubleClicked, this, &TFormColor::Image1DblClick);
    // Double clicks on either picture go to the same handler.
    ConnectGuarded(Image2, &TColourCardImage::doubleClicked, this, &TFormColor::Image1DblClick);
    ConnectGuarded(SpeedButton1, &QPushButton::clicked, this, &TFormColor::SpeedButton1Click);
    ConnectGuarded(SpeedButton2, &QPushButton::clicked, this, &TFormColor::SpeedButton2Click);
    SetDialogDefaultButton(*this, nullptr);

    // FormCreate runs last because it needs the pictures' sizes and every swatch and label already
    // made.
    FormCreate();
}

void TFormColor::FormCreate()
{
    geometry_ = ColourCardGeometry::ForPictures(Image1->size(), Image2->size());
    // DataModule() throws DatabaseError when no data module exists, so this dialog can only be
    // made after it.
    cards_ = ReadColourCards(DataModule());
    thousandCells_ = ThousandCardCells(geometry_, static_cast<int>(cards_.main.size()),
                                       static_cast<int>(cards_.ow.size()), static_cast<int>(cards_.a.size()));
    cells300_ = Card300Cells(geometry_, static_cast<int>(cards_.card300.size()));
    Image1->SetPicture(DrawColourCard(Image1->size(), thousandCells_, cards_));
    Image2->SetPicture(DrawColourCard(Image2->size(), cells300_, cards_));

    // All ten swatches are reset to white and unnamed first, so slots beyond the recommended count
    // stay blank.
    for (int i = 0; i < kSwatchCount; ++i) {
        PaintSwatch(ShapeColors[static_cast<size_t>(i)], Qt::white);
        ColorNameTexts[static_cast<size_t>(i)]->clear();
    }
    // swatchesFilled_ also bounds swatch presses: with 7 recommended entries, swatches 0–6 are
    // filled and presses on 7–9 are ignored.
    swatchesFilled_ = std::min<int>(kSwatchCount, static_cast<int>(cards_.recommended.size()));
    for (int i = 0; i < swatchesFilled_; ++i) {
        const ColourCardEntry &entry = cards_.recommended[static_cast<size_t>(i)];
        QFrame *swatch = ShapeColors[static_cast<size_t>(i)];
        QLabel *label = ColorNameTexts[static_cast<size_t>(i)];
        PaintSwatch(swatch, CardColourLenient(entry.colourText));
        label->setText(entry.name);
        label->adjustSize();
        // The label is centred under its swatch after adjustSize; for example, a 41 px label under
        // a 121 px swatch moves 40 px right.
        label->move(swatch->x() + (swatch->width() - label->width()) / 2, label->y());
    }
    // The first recommended colour is preselected; label 0 holds that entry's name, so it becomes
    // CurrentName.
    if (!cards_.recommended.empty()) {
        CurrentNumber = cards_.recommended.front().number;
        EditColorNumber->setText(CurrentNumber);
        SetPreview(CardColourStrict(cards_.recommended.front().colourText));
        CurrentName = ColorNameTexts[0]->text();
    }
}

void TFormColor::FormShow() {}

// The result is read back from the preview swatch, so whichever handler set the preview last
// decides the colour.
uint32_t TFormColor::ChosenColour() const { return ValueOfColour(SwatchColour(ShapeColor)); }

void TFormColor::SetPreview(const QColor &colour) { PaintSwatch(ShapeColor, colour); }

// Returns a reference to the last index picked in a group; Card300, and any value outside the
// switch, use last300_.
int &TFormColor::LastPicked(CardGroup group)
{
    switch (group) {
    case CardGroup::Main: return lastMain_;
    case CardGroup::Ow: return lastOw_;
    case CardGroup::A: return lastA_;
    case CardGroup::Card300: break;
    }
    return last300_;
}

void TFormColor::Pick(TColourCardImage *image, const std::vector<ColourCardCell> &cells, QPoint at)
{
    const ColourCardCell *cell = CellAt(cells, at);
    if (cell) {
        int &last = LastPicked(cell->group);
        // A repeat press on the same cell of the same group skips the update; last is stored
        // either way.
        if (cell->index != last) {
            const ColourCardEntry &entry = EntryOf(cards_, *cell);
            EditColorNumber->setText(entry.number);
            CurrentNumber = entry.number;
            image->setToolTip(entry.number);
            SetPreview(CardColourStrict(entry.colourText));
        }
        last = cell->index;
    }
    // Card picks carry no name, so every press on a picture clears CurrentName, even one that hits
    // no cell.
    CurrentName.clear();
}

void TFormColor::Image1MouseDown(QPoint at) { Pick(Image1, thousandCells_, at); }

void TFormColor::Image2MouseDown(QPoint at) { Pick(Image2, cells300_, at); }

void TFormColor::ShapeColor1MouseDown(int swatch)
{
    // Presses on swatches that FormCreate left blank do nothing.
    if (swatch < 0 || swatch >= swatchesFilled_) return;
    const ColourCardEntry &entry = cards_.recommended[static_cast<size_t>(swatch)];
    SetPreview(CardColourStrict(entry.colourText));
    CurrentNumber = entry.number;
    EditColorNumber->setText(entry.number);
    CurrentName = ColorNameTexts[static_cast<size_t>(swatch)]->text();
}

void TFormColor::Image1DblClick()
{
    // A double click on a picture follows its press, so the preview already holds that cell's
    // colour.
    CurrentName.clear();
    done(1);
}

void TFormColor::SpeedButton1Click() { done(1); }

void TFormColor::SpeedButton2Click()
{
    const QString number = EditColorNumber->text();
    if (number.isEmpty()) {
        ShowMessage(QStringLiteral("请输入色卡号！"));
        return;
    }
    QString table, missing;
    if (PageControl1->currentWidget() == TabSheet1) {
        table = QStringLiteral("TableColor");
        missing = QStringLiteral("输入千色卡号不存在！");
    } else if (PageControl1->currentWidget() == TabSheet3) {
        table = QStringLiteral("TableColor300");
        missing = QStringLiteral("输入建筑色卡号不存在！");
    } else {
        // On the recommended page there is no table to search, so nothing happens.
        return;
    }
    // The shared query is closed first, since another form may have left it open.
    TQuery &q = DataModule().QuerySelect;
    q.Close();
    // The number is upper-cased for the lookup, and the stored spelling is shown afterwards.
    q.SetSql(QStringLiteral("select * from %1 where ColorNumber=?").arg(table), {number.toUpper()});
    q.Open();
    if (q.IsEmpty()) {
        q.Close();
        ShowMessage(missing);
        return;
    }
    const QString text = ColourText(q.FieldByName(QStringLiteral("R")).AsInteger(),
                                    q.FieldByName(QStringLiteral("G")).AsInteger(),
                                    q.FieldByName(QStringLiteral("B")).AsInteger());
    const QString found = q.FieldByName(QStringLiteral("ColorNumber")).AsString();
    q.Close();
    SetPreview(CardColourStrict(text));
    CurrentNumber = found;
    EditColorNumber->setText(found);
}

void TFormColor::EditColorNumberKeyPress() { SpeedButton2Click(); }

// The close box and Escape both come here, so they end the dialog with 2.
void TFormColor::reject() { done(2); }

bool TFormColor::eventFilter(QObject *watched, QEvent *event)
{
    // A swatch press is consumed, so the frame itself never sees it.
    if (event->type() == QEvent::MouseButtonPress) {
        for (int i = 0; i < kSwatchCount; ++i)
            if (watched == ShapeColors[static_cast<size_t>(i)]) {
                RunGuarded([&] { ShapeColor1MouseDown(i); });
                return true;
            }
    }
    // Enter is consumed here, so the dialog's default-button handling does not also act on the
    // same key.
    if (watched == EditColorNumber && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            RunGuarded([this] { EditColorNumberKeyPress(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace tav
