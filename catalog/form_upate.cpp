/*
 * The update-package builder dialog. It builds its template grid and version field once, in the
 * constructor. Each showing made by the program refills the grid from the database. Its button
 * asks for a ZIP path and then packs the selected rows under the typed version through
 * tav::BuildUpdatePackage. Every outcome of that build ends in a message to the person.
 */
#include "catalog/form_upate.h"
#include "platform/guarded_connect.h"

#include "catalog/character_filter.h"
#include "catalog/data_module.h"
#include "catalog/update_package.h"
#include "platform/dialog_buttons.h"
#include "platform/errors.h"
#include "platform/program_folder.h"
#include "platform/prompts.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cstdio>

namespace tav {

// Null until the program creates the builder; ShowUpdatePackageBuilder checks it before showing.
TFormUpate *FormUpate = nullptr;

TFormUpate::TFormUpate(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormUpate"));
    setWindowTitle(QStringLiteral("更新打包工具"));
    resize(420, 460);

    GroupBox1 = new QGroupBox(QStringLiteral("样板列表"), this);
    DBGridSample = new QTableWidget(0, 4, GroupBox1);
    DBGridSample->setObjectName(QStringLiteral("DBGridSample"));
    DBGridSample->setHorizontalHeaderLabels(
        {QStringLiteral("序号"), QStringLiteral("名称"), QStringLiteral("空间类型"), QStringLiteral("风格")});
    // Pixel widths for the four columns, in header order; the loop bound must match the column
    // count of 4 given above.
    const int widths[] = {44, 125, 94, 98};
    for (int i = 0; i < 4; ++i) DBGridSample->setColumnWidth(i, widths[i]);
    DBGridSample->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Extended selection lets Ctrl and Shift choose several templates for one package.
    DBGridSample->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGridSample->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridSample->verticalHeader()->hide();
    auto *grid = new QVBoxLayout(GroupBox1);
    grid->addWidget(DBGridSample);

    Panel1 = new QWidget(this);
    Label1 = new QLabel(QStringLiteral("更新版本：  "), Panel1);
    EditVer = new QLineEdit(QStringLiteral("1"), Panel1);
    EditVer->setObjectName(QStringLiteral("EditVer"));
    // The filter only limits what can be typed; an empty or wrong version is still caught by the
    // build, which returns EmptyVersion or BadVersion.
    EditVer->setValidator(new CharacterFilter(IsPackageVersionCharacter, EditVer));
    SpeedButton1 = new QPushButton(QStringLiteral("生成更新包"), Panel1);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    auto *bottom = new QHBoxLayout(Panel1);
    bottom->addWidget(Label1);
    bottom->addWidget(EditVer);
    bottom->addStretch();
    bottom->addWidget(SpeedButton1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1, 1);
    layout->addWidget(Panel1);
    ConnectGuarded(SpeedButton1, &QPushButton::clicked, this, &TFormUpate::SpeedButton1Click);
    SetDialogDefaultButton(*this, nullptr);

    // Runs last, once EditVer exists, so the proposed version replaces the "1" it was created
    // with.
    FormCreate();
}

void TFormUpate::FormCreate() { EditVer->setText(ProposedPackageVersion()); }

void TFormUpate::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, for example restoring a minimised window;
    // only a show made by the program reloads the grid, so restoring keeps the person's selection.
    if (!event->spontaneous()) RunGuarded([this] { FormShow(); });
}

void TFormUpate::FormShow()
{
    DBGridSample->clearSelection();
    // Setting the row count to 0 drops every old item; the selection is cleared first so no old
    // rows stay chosen.
    DBGridSample->setRowCount(0);
    // The data module's shared query is opened and closed within this method.
    TQuery &q = DataModule().QuerySelect;
    // Templates whose room type or style row is missing are not listed.
    q.SetSql(QStringLiteral("select S.SampleID,S.SampleName,R.RTypeName,T.StyleName from TableSample S,"
                            "TableRoomType R,TableStyle T where S.SampleType=2 and R.RTypeID=S.RoomTypeID and "
                            "T.StyleID=S.StyleID order by S.SampleID DESC"));
    q.Open();
    // Rows are appended in query order, so the highest SampleID is at the top.
    for (; !q.Eof(); q.Next()) {
        const int row = DBGridSample->rowCount();
        DBGridSample->insertRow(row);
        int column = 0;
        // The column index follows this name list, which must stay in the header's order.
        for (const char *name : {"SampleID", "SampleName", "RTypeName", "StyleName"})
            DBGridSample->setItem(row, column++, new QTableWidgetItem(q.FieldByName(QString::fromLatin1(name)).AsString()));
    }
    q.Close();
}

QStringList TFormUpate::SelectedSampleIds() const
{
    // In the order of the selection, not of the grid: the package holds its
    // templates in the order they were chosen.
    const QList<QModelIndex> rows = DBGridSample->selectionModel()->selectedRows();
    QStringList ids;
    // Column 0 holds the SampleID text; each selected row gives one id.
    for (const QModelIndex &index : rows) ids << DBGridSample->item(index.row(), 0)->text();
    return ids;
}

void TFormUpate::SpeedButton1Click()
{
    FileDialogRequest request;
    request.save = true;
    request.filter = QStringLiteral("更新包文件 (*.zip)");
    request.defaultSuffix = QStringLiteral("zip");
    // An empty path means the person cancelled, and nothing is built.
    const QString path = ChooseFileAskingToReplace(request);
    if (!path.isEmpty()) BuildUpdatePackage(path);
}

void TFormUpate::BuildUpdatePackage(const QString &archivePath)
{
    const QStringList ids = SelectedSampleIds();
    // Checked first, so no archive is started when no row is chosen.
    if (ids.isEmpty()) {
        ShowMessage(QStringLiteral("请选中一个或多个需要打包的样板房。"));
        return;
    }
    // Qualified with tav:: because this member's own name would otherwise hide the free function
    // and the call would resolve to the member.
    const PackageBuild build = tav::BuildUpdatePackage(DataModule(), ids, EditVer->text(), archivePath);
    switch (build.outcome) {
    case PackageBuild::Outcome::Built:
        // For example, three templates packed give "3个样板打包成功。".
        ShowMessage(QStringLiteral("%1个样板打包成功。").arg(build.count));
        break;
    case PackageBuild::Outcome::TemplateDatabaseMissing:
        ShowMessage(ProgramPath(kPackageTemplateDatabase) + QStringLiteral("不存在！"));
        break;
    case PackageBuild::Outcome::EmptyVersion:
        ShowMessage(QStringLiteral("请输入更新版本。"));
        break;
    case PackageBuild::Outcome::BadVersion:
        ShowMessage(QStringLiteral("更新版本只能由数字和“-”组成。"));
        break;
    case PackageBuild::Outcome::FillFailed:
    case PackageBuild::Outcome::ArchiveFailed:
        // The files, the statement and the database's or the archive's own
        // words are for the error output; the person is told the fault.
        std::fprintf(stderr, "The update package %s was not built. %s\n", qPrintable(archivePath),
                     qPrintable(build.error));
        // build.told is the short text for the person; build.error went only to stderr.
        ShowMessage(QStringLiteral("更新包打包失败：") + build.told);
        break;
    }
}

void ShowUpdatePackageBuilder()
{
    if (!FormUpate) {
        ShowMessage(QStringLiteral("更新打包工具尚未建立。"));
        return;
    }
    // Showing it modally raises a program-made show event, so the grid is refilled each time.
    prompts().ShowModal(*FormUpate);
}

}  // namespace tav
