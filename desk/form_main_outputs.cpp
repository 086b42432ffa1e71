// What the salesperson hands the customer: the effect picture, the product
// report, and the dressed room kept as a template of the local library.
#include "desk/form_main.h"

#include "catalog/data_module.h"
#include "catalog/product_report.h"
#include "catalog/scene_outputs.h"
#include "render/picture_image.h"

#include <QDate>

namespace tav::desk {

void TFormMain::SpeedButtonSavePicClick() { SaveEffectPicture(Image2->Picture()); }

void TFormMain::HtmlReport()
{
    MakeProductReport(scene_, Image2->Picture(), ReportDetails{ApplicationTitle(), QDate::currentDate()});
}

void TFormMain::SaveTempleClick()
{
    SaveSceneAsDeskTemplate(DataModule(), Image2->Picture(),
                            [this](const QString &path) { return SaveSchemeDocument(path); });
}

}  // namespace tav::desk
