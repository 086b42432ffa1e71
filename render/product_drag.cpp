/*
 * Watches mouse events on the product sources and drag events on the target through one event
 * filter. A left press on a source records which source and where; a move of at least the drag
 * distance with the button held clears the press, marks a drag and calls startDrag, and the
 * release that follows is swallowed so the source sees no click. On the target, enter and move
 * events are always consumed and accepted only when dragOver agrees; a drop is accepted at once
 * but its handler runs later from the owner's event loop.
 */
#include "render/product_drag.h"

#include "platform/bitmap.h"
#include "platform/errors.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace tav {

namespace {
constexpr char kProductDragFormat[] = "application/x-tav-product";
}

ProductDragFilter::ProductDragFilter(QObject *owner, QWidget *target,
                                     std::vector<std::pair<QObject *, QWidget *>> sources, Handlers handlers)
    : QObject(owner), owner_(owner), target_(target), sources_(std::move(sources)), handlers_(std::move(handlers))
{
    // Each watched widget, such as a list's viewport, gets this filter; the pair's second widget
    // is what SourceOf reports.
    for (const auto &[watched, source] : sources_) watched->installEventFilter(this);
    target_->setAcceptDrops(true);
    target_->installEventFilter(this);
}

QWidget *ProductDragFilter::SourceOf(QObject *watched) const
{
    for (const auto &[w, source] : sources_)
        if (w == watched) return source;
    return nullptr;
}

bool ProductDragFilter::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
        if (watched != target_) break;
        if (handlers_.dragOver && handlers_.dragOver(static_cast<QDropEvent *>(event)->source()))
            static_cast<QDropEvent *>(event)->acceptProposedAction();
        // Consumed even when refused, so the target itself never sees drag enter or move.
        return true;
    case QEvent::Drop: {
        if (watched != target_) break;
        auto *drop = static_cast<QDropEvent *>(event);
        drop->acceptProposedAction();
        const QPoint at = drop->position().toPoint();
        // The source is held by QPointer and the call is tied to owner_, so a source destroyed
        // before the deferred call is skipped, and nothing runs once the owner is gone.
        QPointer<QObject> source = drop->source();
        QTimer::singleShot(0, owner_, [this, source, at] {
            if (source && handlers_.drop) RunGuarded([&] { handlers_.drop(source, at); });
        });
        return true;
    }
    case QEvent::MouseButtonPress: {
        QWidget *source = SourceOf(watched);
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (!source || mouse->button() != Qt::LeftButton) break;
        pressed_ = source;
        pressAt_ = mouse->position().toPoint();
        dragged_ = false;
        break;
    }
    case QEvent::MouseMove: {
        QWidget *source = SourceOf(watched);
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // Only a move on the source that was pressed counts; a move with the button released, or
        // after the drag began, does nothing.
        if (!source || source != pressed_ || !(mouse->buttons() & Qt::LeftButton)) break;
        if ((mouse->position().toPoint() - pressAt_).manhattanLength() < QApplication::startDragDistance()) break;
        pressed_ = nullptr;
        dragged_ = true;
        if (handlers_.startDrag) RunGuarded([&] { handlers_.startDrag(source); });
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (!SourceOf(watched)) break;
        pressed_ = nullptr;
        // The release that ends a drag is no click.
        if (std::exchange(dragged_, false)) return true;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void ExecProductDrag(QWidget *source, const QPixmap &pixmap)
{
    auto *data = new QMimeData;
    // The payload is the source's object name in UTF-8 under the private product format.
    data->setData(QString::fromLatin1(kProductDragFormat), source->objectName().toUtf8());
    auto *drag = new QDrag(source);
    drag->setMimeData(data);
    if (!pixmap.isNull()) drag->setPixmap(pixmap);
    // exec blocks until the drag ends, offering copy as the only action.
    drag->exec(Qt::CopyAction);
}

QPixmap ProductDragPixmap(const QImage &picture)
{
    if (picture.isNull()) return QPixmap();
    // Scaled to fit inside 96 x 72 keeping its aspect, then converted to a scene picture and made
    // opaque.
    return QPixmap::fromImage(
        OpaqueForDisplay(ToScenePicture(picture.scaled(96, 72, Qt::KeepAspectRatio, Qt::SmoothTransformation))));
}

}  // namespace tav
