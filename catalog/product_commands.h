#pragma once
// What the catalogue's product commands do to the database and the product
// folders, apart from the dialog: adding products from picture or model
// files, editing and deleting them, the pick's lookup, and staging products
// for an update.
#include <QString>
#include <QStringList>
#include <functional>

namespace tav {

class TDataModule_Manager;

inline const QString kBadAddFormat = QStringLiteral("图像文件格式只能为jpg或c2d文件。");

struct NewProductValues {
    QString subTypeId;  // PSTypeID of the chosen sub type
    QString specs;      // PartsSpecs
    QString price;      // PartsPrice
    QString salesId;
    QString matTypeId;
};

struct AddedProducts {
    int count = 0;
    QString lastNumber;  // the number and name of the last product added
    QString lastName;
};

// True when every file has the extension (".jpg" or ".c2d", any letter
// case) that the command asked for.
bool FilesHaveExtension(const QStringList &files, const QString &extension);

// Adds one product per file, in order: id-r-n numbers with one random r,
// a 100-pixel thumbnail from the JPEG named after the file's base name beside
// it, a copy in the maps (".jpg") or model (".c2d") folder, for a material a
// pattern file, then the row. A thumbnail source that cannot be read, or a
// product folder, thumbnail, copy or pattern file that cannot be written,
// ends the batch at that file with TavError naming it, a row that cannot be
// written with DatabaseError: that file leaves no row and no file, the ones
// before stay.
AddedProducts AddProducts(TDataModule_Manager &module, const QStringList &files, const QString &extension,
                          const NewProductValues &values, const std::function<void(const AddedProducts &)> &added = {});

// Rewrites the row of the product number; false when no row has it.
bool UpdateProduct(TDataModule_Manager &module, const QString &number, const QString &name,
                   const NewProductValues &values);

// Which files a product's delete takes: every file named after its number,
// or (tavdesk) its three JPEG pictures only, keeping its pattern and model
// files; the "\product\models" entries of the number go in both.
enum class ProductFilesDeleted { All, PicturesOnly };
// Deletes the rows of the PartsIDs and their files.
void DeleteProducts(TDataModule_Manager &module, const QStringList &partsIds,
                    ProductFilesDeleted files = ProductFilesDeleted::All);

// Moves the products to another sub type.
void MoveProducts(TDataModule_Manager &module, const QStringList &partsIds, const QString &subTypeId);

struct PickedDetails {
    QString fanSheXiShu;
    QString psTypeMemo;
    QString psTypeName;
};
// The material's reflection, the model kind and the sub type's name of the
// product number; all empty when there is no such row.
PickedDetails ReadPickedDetails(TDataModule_Manager &module, const QString &number);

// The staging folders below the program folder, created when missing.
void MakeStagingFolders();
// Deletes the files directly inside the staging folders.
void ClearStagingFolders();
// Copies the database and the products' files into the staging folders;
// returns the number of products staged (a missing file is passed over), or
// -1 when the database copy failed. Files that exist but could not be
// copied are added to notCopied (program-folder paths).
int StageProducts(TDataModule_Manager &module, const QStringList &partsIds, QStringList *notCopied = nullptr);

}  // namespace tav
