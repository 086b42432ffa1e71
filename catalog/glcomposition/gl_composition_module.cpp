// libtav_glcomposition.so: the hidden OpenGL widget that has a browser
// control's window composed through OpenGL from its first showing
// (web_engine_backend.h). A module of its own, loaded only on a real
// display: the OpenGL widget library then comes with the web engine anyway,
// and the programs offscreen never take it.
#include <QOpenGLWidget>

extern "C" __attribute__((visibility("default"))) QWidget *TavMakeOpenGLComposition(QWidget *parent)
{
    auto *composed = new QOpenGLWidget(parent);
    composed->setObjectName(QStringLiteral("OpenGLComposition"));
    composed->hide();
    return composed;
}
