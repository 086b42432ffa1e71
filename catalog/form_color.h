#pragma once
// The colour-card dialog "电子色卡-色彩选择" of tavdesk: ten recommended
// colours, the thousand-colour paint card and the 300 architectural colours,
// read from the product database and drawn once when the dialog is created,
// so later showings are instant. It ends with 1 after a pick ("选定" or a
// double click on a card) and leaves the colour in its preview swatch
// ShapeColor (ChosenColour); the close box ends it with 2. Each showing
// starts with the page, preview and number of the last one.
#include "catalog/colour_cards.h"

#include <QDialog>
#include <QWidget>
#include <array>

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace tav {

// A card picture: shows its picture at its own size and reports presses
// with their point and double clicks.
class TColourCardImage : public QWidget {
    Q_OBJECT
public:
    explicit TColourCardImage(QWidget *parent);
    void SetPicture(const QImage &picture);
    const QImage &Picture() const { return picture_; }

signals:
    void mouseDown(QPoint at);
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QImage picture_;
};

class TFormColor : public QDialog {
    Q_OBJECT
public:
    explicit TFormColor(QWidget *parent = nullptr);

    static constexpr int kSwatchCount = 10;

    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheet2 = nullptr;  // "推荐流行色"
    QWidget *TabSheet1 = nullptr;  // "涂料千色卡"
    QWidget *TabSheet3 = nullptr;  // "300中国建筑色卡"
    TColourCardImage *Image1 = nullptr;
    TColourCardImage *Image2 = nullptr;
    std::array<QFrame *, kSwatchCount> ShapeColors{};      // ShapeColor1 .. ShapeColor10
    std::array<QLabel *, kSwatchCount> ColorNameTexts{};   // ColorNameText1 .. ColorNameText10
    QPlainTextEdit *Memo1 = nullptr;
    QLineEdit *EditColorNumber = nullptr;
    QPushButton *SpeedButton2 = nullptr;  // "确定", hidden
    QFrame *ShapeColor = nullptr;          // the preview
    QPushButton *SpeedButton1 = nullptr;  // "选定"

    // The state the dialog keeps between showings.
    QString CurrentNumber;
    QString CurrentName;

    // The preview's colour, 0x00BBGGRR: what the callers take after OK.
    uint32_t ChosenColour() const;
    const ColourCards &Cards() const { return cards_; }
    const ColourCardGeometry &Geometry() const { return geometry_; }
    const std::vector<ColourCardCell> &ThousandCells() const { return thousandCells_; }
    const std::vector<ColourCardCell> &Cells300() const { return cells300_; }

    void FormCreate();
    void FormShow();
    void Image1MouseDown(QPoint at);
    void Image2MouseDown(QPoint at);
    void ShapeColor1MouseDown(int swatch);
    void Image1DblClick();
    void SpeedButton1Click();
    void SpeedButton2Click();
    // Enter in the number box.
    void EditColorNumberKeyPress();

    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Pick(TColourCardImage *image, const std::vector<ColourCardCell> &cells, QPoint at);
    void SetPreview(const QColor &colour);
    int &LastPicked(CardGroup group);

    ColourCards cards_;
    ColourCardGeometry geometry_;
    std::vector<ColourCardCell> thousandCells_;
    std::vector<ColourCardCell> cells300_;
    int lastMain_ = -1, lastOw_ = -1, lastA_ = -1, last300_ = -1;
    int swatchesFilled_ = 0;
};

extern TFormColor *FormColor;

}  // namespace tav
