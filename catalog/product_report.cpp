/*
 * Builds the tavdesk product report. The GBK template is filled with escaped values and one row
 * per region whose product has a thumbnail. The page and the effect picture are then written as
 * one replacement, and the page is opened. Values go through HtmlEscaped before they reach any
 * placeholder, and only the first line holding a placeholder is filled.
 */
#include "catalog/product_report.h"

#include "catalog/product_files.h"
#include "platform/bitmap.h"
#include "platform/errors.h"
#include "platform/file_writing.h"
#include "platform/gbk.h"
#include "platform/program_folder.h"
#include "platform/shell_open.h"
#include "scene/scene.h"
#include "scene/text_helpers.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace tav {

namespace {

QString Cell(const QString &content) { return QStringLiteral("<td class='tbox01'>") + content + QStringLiteral("</td>"); }

// Whether the page's code page holds the character.
bool FitsGbk(char32_t c)
{
    // ASCII always fits. Any other character fits when a round trip through GBK gives it back
    // unchanged.
    if (c < 0x80) return true;
    const QString one = QString::fromUcs4(&c, 1);
    return FromGbk(ToGbk(one)) == one;
}

}  // namespace

int FindLineContaining(const QString &text, const QStringList &lines)
{
    if (text.isEmpty()) return -1;
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].contains(text, Qt::CaseSensitive)) return i;
    return -1;
}

void ReplaceOnFirstLine(QStringList &lines, const QString &placeholder, const QString &value)
{
    const int line = FindLineContaining(placeholder, lines);
    if (line >= 0) ReplaceAllText(lines[line], placeholder, value);
}

QString HtmlEscaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    // Iterating UCS-4 treats a surrogate pair as one character, so a character outside GBK becomes
    // a single reference such as "&#128512;" and not two halves.
    for (const char32_t c : text.toUcs4()) {
        switch (c) {
        case '&': out += QStringLiteral("&amp;"); break;
        case '<': out += QStringLiteral("&lt;"); break;
        case '>': out += QStringLiteral("&gt;"); break;
        case '"': out += QStringLiteral("&quot;"); break;
        case '\'': out += QStringLiteral("&#39;"); break;
        case '$': out += QStringLiteral("&#36;"); break;
        default:
            // Control characters, including tab and line breaks, also become numeric references,
            // so a value cannot break the page's lines.
            if (c < 0x20 || !FitsGbk(c))
                out += QStringLiteral("&#%1;").arg(static_cast<uint32_t>(c));
            else
                out += QString::fromUcs4(&c, 1);
        }
    }
    return out;
}

QString ProductReportRows(const Scene &scene)
{
    QString rows;
    int number = 0;
    for (const RegionPtr &region : scene.Regions()) {
        const QString &info = region->partsInfo;
        if (info.isEmpty()) continue;
        const QString partsNumber = GetParamValue(QStringLiteral("PartsNumber"), info);
        // A number that is no plain file name could name a file anywhere.
        if (!IsPlainFileName(partsNumber)) continue;
        const QString thumbnail = ProductFile(kProductXjpgFolder, partsNumber, QStringLiteral(".jpg"));
        if (!QFileInfo::exists(thumbnail)) continue;
        // The counter goes up only for rows that are listed, so the numbers run from 1 without
        // gaps when regions are skipped.
        ++number;
        rows += QStringLiteral("<tr>") + Cell(QString::number(number)) + Cell(HtmlEscaped(region->name)) +
                Cell(HtmlEscaped(GetParamValue(QStringLiteral("PartsName"), info))) +
                Cell(HtmlEscaped(GetParamValue(QStringLiteral("SalesName"), info))) +
                Cell(HtmlEscaped(partsNumber)) +
                Cell(QStringLiteral("&nbsp;") + HtmlEscaped(GetParamValue(QStringLiteral("PartsSpecs"), info))) +
                Cell(QStringLiteral("<img src='") + HtmlEscaped(thumbnail) + QStringLiteral("' width='100'>"));
    }
    return rows;
}

void FillReportTemplate(QStringList &lines, const ReportDetails &details, const QString &rows)
{
    // The seller-name placeholder is always filled with empty text.
    ReplaceOnFirstLine(lines, QStringLiteral("$SaleName$"), QString());
    ReplaceOnFirstLine(lines, QStringLiteral("$UserName$"), HtmlEscaped(details.userName));
    ReplaceOnFirstLine(lines, QStringLiteral("$ReportDate$"), details.date.toString(QStringLiteral("yyyy-M-d")));
    // The effect picture is named relative to the page, matching kReportPicture's file name in the
    // same folder.
    ReplaceOnFirstLine(lines, QStringLiteral("$PrjImage3D$"), QStringLiteral("<img src='效果图.jpg' width='640' >"));
    ReplaceOnFirstLine(lines, QStringLiteral("$ReportData$"), rows);
    ReplaceOnFirstLine(lines, QStringLiteral("$SaleAdd$"), HtmlEscaped(details.saleAddress));
    ReplaceOnFirstLine(lines, QStringLiteral("$SaleTel$"), HtmlEscaped(details.saleTel));
}

QStringList ReadGbkLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw TavError(QStringLiteral("无法打开文件 %1。").arg(path));
    const QString text = FromGbk(file.readAll());
    // An empty or undecodable file gives no lines, where splitting would give one empty line.
    if (text.isEmpty()) return {};
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    // A last line break ends the last line; it starts no empty one.
    if (lines.last().isEmpty()) lines.removeLast();
    return lines;
}

QString MakeProductReport(const Scene &scene, const QImage &scenePicture, const ReportDetails &details)
{
    QStringList lines = ReadGbkLines(ProgramPath(kReportTemplate));
    const QString picture = ProgramPath(kReportPicture);
    // The picture is encoded before anything is written, so a scene with no picture throws while
    // both older files are left untouched.
    const QByteArray jpeg = EncodeJpeg(scenePicture);
    if (jpeg.isEmpty()) throw TavError(QStringLiteral("场景中没有图片。"));
    FillReportTemplate(lines, details, ProductReportRows(scene));

    // The page names its picture: the two are replaced together, so a page
    // never stands beside another report's picture.
    const QString page = ProgramPath(kReportPage);
    FilesTogether files;
    if (!files.Write(picture, jpeg) ||
        !files.Write(page, ToGbk(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))) || !files.Commit())
        throw TavError(QStringLiteral("无法写入文件 %1。").arg(files.FailedPath()));
    // The browser opens the page only after both files have been committed.
    ShellOpen(QUrl::fromLocalFile(page).toString());
    return page;
}

}  // namespace tav
