#pragma once
// The product report of tavdesk ("产品统计"): an HTML page made from the
// report template "\report\index.htm" of the program folder, listing every
// region that carries a product with a thumbnail and embedding the effect
// picture. The template's text and its placeholders' lines are GBK, as is
// the report written from it.
//
// Values put into the page (region names, product-info values, which come
// from downloaded templates and web pages) are HTML-escaped, so they show as
// text and never as markup; the template's own text and the row markup stay.
#include <QDate>
#include <QImage>
#include <QString>
#include <QStringList>

namespace tav {

class Scene;

inline const QString kReportTemplate = QStringLiteral("\\report\\index.htm");
inline const QString kReportPage = QStringLiteral("\\report\\report.htm");
inline const QString kReportPicture = QStringLiteral("\\report\\效果图.jpg");

// The seller's address and telephone number the build shows.
inline const QString kSaleAddress = QStringLiteral("家居雅筑展厅 · 样板路 8 号");
inline const QString kSaleTel = QStringLiteral("000-00000000");

// The index of the first line that contains the text (case-sensitive,
// anywhere in the line); -1 when none does, and for the empty text.
int FindLineContaining(const QString &text, const QStringList &lines);

// Every occurrence of the placeholder in its first line is replaced; a
// placeholder that no line holds is passed over. Later lines keep theirs.
void ReplaceOnFirstLine(QStringList &lines, const QString &placeholder, const QString &value);

// The text as HTML shows it: "&", "<", ">", quotes and "$" (so a value never
// reads as a later placeholder) as character references, and so is every
// character the GBK page could not hold.
QString HtmlEscaped(const QString &text);

// The product rows: for each region in scene order whose product-info text
// names a product whose thumbnail "\product\xjpg\<PartsNumber>.jpg" exists,
// "<tr>" and seven cells (number from 1, region name, PartsName, SalesName,
// PartsNumber, PartsSpecs, thumbnail), without "</tr>", all on one line. A
// PartsNumber that is no plain file name gives no row.
QString ProductReportRows(const Scene &scene);

struct ReportDetails {
    QString userName;  // the application's title
    QDate date;        // the report's day, "2013-3-5"
    QString saleAddress = kSaleAddress;
    QString saleTel = kSaleTel;
};

// The template's lines with the placeholders filled, in the order the
// report fills them; `rows` as ProductReportRows gives them.
void FillReportTemplate(QStringList &lines, const ReportDetails &details, const QString &rows);

// The lines of a GBK text file, split at CR LF, LF or CR; throws TavError
// when the file cannot be read.
QStringList ReadGbkLines(const QString &path);

// HtmlReport: reads the template, writes the effect picture and the report
// below "\report\", replaced together, and opens the report in the user's
// browser. A missing template or folder or a file that cannot be written
// throws TavError, both older files then being as they were; the report is
// then not opened. The report's path.
QString MakeProductReport(const Scene &scene, const QImage &scenePicture, const ReportDetails &details);

}  // namespace tav
