/*
 * Holds the product report template as UTF-8 source text and hands it out as GBK bytes with CRLF
 * line ends. WriteReportTemplate places it at report/index.htm below the program folder, but only
 * when no file is already there, so an edited template survives.
 */
#include "demo/demo_report.h"

#include "platform/file_writing.h"
#include "platform/gbk.h"

#include <QDir>
#include <QFileInfo>

namespace tav::demo {

namespace {

// The report fills each placeholder on the first line that holds it, so
// each stands on a line of its own and only once.
const char kTemplate[] = R"(<!DOCTYPE html>
<html>
<head>
<meta http-equiv="Content-Type" content="text/html; charset=gbk">
<title>产品清单</title>
<style>
body { font-family: "Microsoft YaHei", "Noto Sans CJK SC", sans-serif; margin: 24px; color: #333; }
h1 { font-size: 22px; margin: 0 0 4px 0; }
.head { border-bottom: 2px solid #6b8fb3; padding-bottom: 8px; margin-bottom: 16px; }
.head span { margin-right: 24px; font-size: 13px; color: #666; }
.picture { margin: 12px 0 20px 0; }
table.list { border-collapse: collapse; width: 100%; }
table.list th { background: #6b8fb3; color: #fff; font-weight: normal; padding: 6px; font-size: 13px; }
.tbox01 { border: 1px solid #c8d3df; padding: 6px; font-size: 13px; text-align: center; }
.foot { margin-top: 20px; font-size: 13px; color: #666; }
</style>
</head>
<body>
<div class="head">
<h1>装修效果与产品清单</h1>
<span>销售：
$SaleName$
</span>
<span>设计：
$UserName$
</span>
<span>日期：
$ReportDate$
</span>
</div>
<div class="picture">
$PrjImage3D$
</div>
<table class="list">
<tr><th>序号</th><th>部位</th><th>产品名称</th><th>品牌</th><th>编号</th><th>规格</th><th>图片</th></tr>
$ReportData$
</table>
<div class="foot">
地址：
$SaleAdd$
&nbsp;&nbsp;电话：
$SaleTel$
</div>
</body>
</html>
)";

}  // namespace

QByteArray ReportTemplate()
{
    // The page's meta tag declares gbk, so the text must be converted to GBK rather than written
    // as UTF-8.
    QByteArray bytes = ToGbk(QString::fromUtf8(kTemplate));
    // Every LF becomes CRLF.
    bytes.replace("\n", "\r\n");
    return bytes;
}

bool WriteReportTemplate(const QString &programFolder)
{
    const QString path = programFolder + QStringLiteral("/report/index.htm");
    // Any existing file counts as success, and its content is not checked.
    if (QFileInfo::exists(path)) return true;
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(programFolder + QStringLiteral("/report"))) return false;
    return WriteFileWhole(path, ReportTemplate());
}

}  // namespace tav::demo
