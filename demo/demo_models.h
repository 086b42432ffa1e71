#pragma once
// The 2D models of the demo catalogue, drawn by the project and written
// through the program's own model writers: a door, a cabinet, a framed
// picture (a picture model), a ceiling lamp (a lamp picture model) and a
// composite of two parts.
#include <QImage>
#include <QString>
#include <vector>

namespace tav::demo {

struct DemoModel {
    QString partsNumber;   // stem of the product's files
    QString name;          // PartsName
    QString subTypeName;   // PSTypeName of its sub type: a lamp kind names the lamp
    QString memo;          // PSTypeMemo of its sub type; empty for a general model
    int widthMm;
    int heightMm;
    double price;
};

// The five models, in the order the catalogue lists them from the oldest.
std::vector<DemoModel> DemoModels();

// The product-info text a model file carries for the model.
QString DemoModelInfo(const DemoModel &model);

// Writes the model file "\product\c2d\" + number + ".c2d" below the folder,
// with the product photo "\product\jpg\" + number + ".jpg" (the model on
// white) it is shown by, each only when missing; false when a file could
// not be written. The imaging library must be bound.
bool WriteDemoModelFile(const DemoModel &model, const QString &programFolder);

// The model's picture as a picture model keeps it (ARGB32 with alpha for the
// framed picture and the lamp, opaque RGB32 otherwise); for the composite,
// its two parts' pictures in list order.
std::vector<QImage> DrawModelPictures(const QString &partsNumber);

}  // namespace tav::demo
