#pragma once
// Dragging products onto a picture control: each source starts its drag
// itself once the pointer has moved the drag distance with the left button
// held (a release before that is still a click, and the release that ends a
// drag is none), the target accepts what its owner says, and the drop is
// handed on after the drag has ended, so dialogs of the drop never run
// inside the drag.
#include <QObject>
#include <QPoint>
#include <functional>
#include <utility>
#include <vector>

class QImage;
class QPixmap;
class QWidget;

namespace tav {

class ProductDragFilter : public QObject {
public:
    struct Handlers {
        // Whether the target takes a drag from the source.
        std::function<bool(QObject *source)> dragOver;
        // The drop at the target's point, run from the event loop once the drag is over.
        std::function<void(QObject *source, QPoint at)> drop;
        // Starts the drag of the source's product (QDrag::exec).
        std::function<void(QWidget *source)> startDrag;
    };
    // Each source is the widget whose events are watched (a list's viewport)
    // and the widget that is the drag's source (the list).
    ProductDragFilter(QObject *owner, QWidget *target, std::vector<std::pair<QObject *, QWidget *>> sources,
                      Handlers handlers);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *SourceOf(QObject *watched) const;

    QObject *owner_;
    QWidget *target_;
    std::vector<std::pair<QObject *, QWidget *>> sources_;
    Handlers handlers_;
    QWidget *pressed_ = nullptr;
    QPoint pressAt_;
    bool dragged_ = false;
};

// The drag of a source's product, the pixmap under the pointer; it returns
// once the drag is over.
void ExecProductDrag(QWidget *source, const QPixmap &pixmap);
// A product picture as the drag shows it: at most 96 x 72, opaque.
QPixmap ProductDragPixmap(const QImage &picture);

}  // namespace tav
