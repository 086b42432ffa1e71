#pragma once
// The template library browser ("装修模板") of both programs: six templates a
// page, newest first, filtered by style and room type. A pick ends it with
// 1 and leaves the document's path in TemplatePath; "关闭" and the close box
// end it with 2. A right click on a template offers deleting it and, in
// tavforge, staging it for an update. tavdesk's browser differs only by its
// options.
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QString>
#include <array>
#include <functional>

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;

namespace tav {

class MainWindowHint;

// A slot's thumbnail: the picture stretched over the slot; tells left and
// right clicks apart.
class TSampleSlotImage : public QLabel {
    Q_OBJECT
public:
    explicit TSampleSlotImage(QWidget *parent);
    void SetPicture(const QImage &picture);
    const QImage &Picture() const { return picture_; }

signals:
    void leftClicked();
    void rightClicked(const QPoint &globalPos);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QImage picture_;
};

inline const QString kSampleHint = QStringLiteral("A.请选择装饰部位列表框中的装饰部位！B.或则在场景中选择要装饰的部位!");

class TFormSample : public QDialog {
    Q_OBJECT
public:
    struct Options {
        bool framed = true;          // tavdesk's browser has no border
        bool staging = true;         // "添加到更新"; tavforge only
        // tavforge asks the superuser login before a delete only when the
        // superuser is not logged in, and shows the same page afterwards;
        // tavdesk asks every time and shows page 1.
        bool deleteAsksLoginEveryTime = false;
        bool deleteShowsFirstPage = false;
    };
    explicit TFormSample(Options options, QWidget *parent = nullptr);
    explicit TFormSample(QWidget *parent = nullptr) : TFormSample(Options{}, parent) {}

    QString TemplatePath;
    int PageNo = 1;
    static constexpr int PageSize = 6;
    bool ReloadPending = true;
    // The template last right-clicked: its document and its SampleID; empty
    // when the click was on an empty slot.
    QString MenuTemplatePath;
    QString MenuSampleId;
    bool FilterChanged = false;
    // The SampleID each slot shows, empty for an empty slot.
    std::array<QString, PageSize> SlotSampleIds;

    // The hint of the program's main window; none: no hint is set.
    MainWindowHint *MainHint = nullptr;
    // Opens a web page in the default browser; the program sets it.
    std::function<void(const QString &url)> OpenWebPage;

    std::array<TSampleSlotImage *, PageSize> SlotImages{};  // Image1 .. Image6
    std::array<QPushButton *, PageSize> SlotButtons{};      // SpeedButton1 .. SpeedButton6
    QPushButton *SButtonPageUp = nullptr;
    QPushButton *SButtonPageDown = nullptr;
    QPushButton *SButtonClose = nullptr;
    QComboBox *ComboBoxStyle = nullptr;
    QComboBox *ComboBoxSales = nullptr;  // the room types
    QLabel *LabelPage = nullptr;
    QLineEdit *EditJump = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *DeleteTemple = nullptr;  // "删除该模板"
    QAction *N1 = nullptr;            // "添加到更新"; tavforge only

    void FormCreate();
    void FormShow();
    void LoadSamplePage(int page);
    // Every slot emptied: caption, template and thumbnail gone, button disabled.
    void ResetSampleSlots();
    // A click on a slot's button, or on a thumbnail that has a picture.
    void ChooseTemplate(int slot);
    void SlotImageClick(int slot);
    // Before the menu opens.
    void SlotImageRightClick(int slot);
    void SButtonPageDownClick();
    void SButtonPageUpClick();
    void SButtonCloseClick();
    void FilterChange();
    // Enter in the page box.
    void EditJumpEnter();
    void DeleteTempleClick();
    void N1Click();

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void SetHint();
    Options options_;
};

// The page box takes the digits 1 to 9 only.
bool IsPageJumpCharacter(QChar c);

extern TFormSample *FormSample;

}  // namespace tav
