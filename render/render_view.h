#pragma once
// What the renderer needs of a main window: the scene picture it paints (the
// picture of Image2), the progress caption (LabelPro) and the progress bar
// (ProgressBar1). A window implements it over its controls; tests and
// benchmarks use OffscreenRenderView.
#include <QImage>
#include <QString>
#include <vector>

namespace tav {

class RenderView {
public:
    virtual ~RenderView() = default;
    // Painted in place by every pass.
    virtual QImage &ScenePicture() = 0;
    // Sets the caption and shows it at once.
    virtual void SetProgressCaption(const QString &caption) = 0;
    // 0..100.
    virtual void SetProgressPosition(int position) = 0;
    // The reflection blur of the effect dialog while the dialog is shown; 0
    // when it is hidden.
    virtual int ReflectionBlur() const { return 0; }
};

// A view without widgets.
class OffscreenRenderView : public RenderView {
public:
    QImage &ScenePicture() override { return picture; }
    void SetProgressCaption(const QString &text) override { caption = text; }
    void SetProgressPosition(int position) override { positions.push_back(position); }
    int ReflectionBlur() const override { return reflectionBlur; }

    QImage picture;
    QString caption;
    std::vector<int> positions;  // every position set, in order
    int reflectionBlur = 0;
};

}  // namespace tav
