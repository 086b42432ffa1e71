/*
 * Draws the about picture in code and shows it in a dialog sized to it. AboutPicture paints a
 * vertical gradient, a room of four outlined polygons and the program's title onto a 600 × 400
 * picture. TFormAbout's constructor calls it once, hands the result to its TImage, and fixes both
 * the image and itself at that size with zero layout margins, so the picture fills the dialog edge
 * to edge.
 */
#include "render/form_about.h"

#include "render/picture_image.h"

#include <QFont>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

namespace tav {

QImage AboutPicture(const QString &program)
{
    QImage picture(600, 400, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 400);
    sky.setColorAt(0, QColor(0x2B, 0x4C, 0x6F));
    sky.setColorAt(1, QColor(0xE8, 0xD8, 0xC0));
    // The gradient covers the whole picture, so no pixel keeps the uninitialised contents of the
    // new image.
    painter.fillRect(picture.rect(), sky);
    // A small room in perspective: back wall, floor and the two side walls.
    const QPolygon back{{210, 110}, {390, 110}, {390, 250}, {210, 250}};
    const QPolygon floor{{210, 250}, {390, 250}, {520, 360}, {80, 360}};
    const QPolygon left{{80, 40}, {210, 110}, {210, 250}, {80, 360}};
    const QPolygon right{{520, 40}, {390, 110}, {390, 250}, {520, 360}};
    painter.setPen(QPen(QColor(0x40, 0x30, 0x20), 2));
    painter.setBrush(QColor(0xF2, 0xEB, 0xDD));
    painter.drawPolygon(back);
    painter.setBrush(QColor(0xE4, 0xD6, 0xC0));
    painter.drawPolygon(left);
    painter.drawPolygon(right);
    painter.setBrush(QColor(0xA8, 0x7A, 0x52));
    painter.drawPolygon(floor);
    painter.setPen(QColor(0x30, 0x20, 0x10));
    // The title stands whole on the walls, a long one in a smaller type.
    const QRect line(90, 140, 420, 60);
    QFont title(QStringLiteral("Noto Sans CJK SC"), 26, QFont::Bold);
    // Steps down one point at a time from 26 while the title is wider than the 420-pixel line; at
    // 8 points it stops, whether the title fits or not.
    while (title.pointSize() > 8 && QFontMetrics(title).horizontalAdvance(program) > line.width())
        title.setPointSize(title.pointSize() - 1);
    painter.setFont(title);
    painter.drawText(line, Qt::AlignCenter, program);
    return picture;
}

TFormAbout::TFormAbout(const QString &program, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormAbout"));
    setWindowTitle(QStringLiteral("关于软件"));
    Image = new TImage(this);
    Image->SetPicture(AboutPicture(program));
    Image->setFixedSize(600, 400);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Image);
    setFixedSize(600, 400);
}

}  // namespace tav
