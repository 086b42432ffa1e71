/*
 * Shows one picture in a margin-free label, converted to 32-bit and made opaque for display. The
 * window takes the picture's size when the picture is set and again on each show the program
 * makes.
 */
#include "catalog/form_hx_image.h"

#include "platform/bitmap.h"
#include "platform/errors.h"

#include <QLabel>
#include <QPixmap>
#include <QShowEvent>
#include <QVBoxLayout>

namespace tav {

TFormHxImage *FormHxImage = nullptr;

TFormHxImage::TFormHxImage(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormHxImage"));
    ImageParts = new QLabel(this);
    ImageParts->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ImageParts);
}

void TFormHxImage::SetPicture(const QImage &picture)
{
    picture_ = picture;
    ImageParts->setPixmap(QPixmap::fromImage(OpaqueForDisplay(As32Bit(picture))));
    // A null picture clears the label but leaves the window's size as it was.
    if (!picture.isNull()) resize(picture.size());
}

void TFormHxImage::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows, such as a restore by the window system, skip FormShow; only shows made by
    // the program resize the window.
    if (!event->spontaneous()) RunGuarded([this] { FormShow(); });
}

void TFormHxImage::FormShow()
{
    if (!picture_.isNull()) resize(picture_.size());
}

}  // namespace tav
