#pragma once
// A catalogue with styles, room types and a template library folder, and
// the template forms' neighbours (the superuser login) created as the
// program creates them.
#include "catalogue_fixture.h"

#include "catalog/template_library.h"
#include "platform/bitmap.h"

#include <QFile>

namespace tav::testing {

class TemplateTest : public CatalogueTest {
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        Run("insert into TableStyle (StyleID, StyleName) values (1, '现代'), (2, '欧式'), (3, '中式')");
        Run("insert into TableRoomType (RTypeID, RTypeFatherID, RTypeName) values (1, 0, '客厅'), (2, 0, '卧室')");
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("temple/local")));
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("temple/TempData")));
        FormSuperLogin = &superLogin;
    }
    void TearDown() override
    {
        FormSuperLogin = nullptr;
        CatalogueTest::TearDown();
    }

    // A decoration template row with its files named by its stem (the code
    // when given, else the id); the document holds "doc <stem>".
    void AddTemplate(int id, const QString &name, int style = 1, int room = 1, const QVariant &code = QVariant(),
                     bool document = true, bool thumbnail = true, const QByteArray &picture = QByteArray())
    {
        module->RunSqlCommand(QStringLiteral("insert into TableSample (SampleID, SampleName, SampleCode, SampleType, "
                                             "RoomTypeID, StyleID, SamplePic) values (?, ?, ?, 2, ?, ?, ?)"),
                              {id, name, code, room, style, picture.isEmpty() ? QVariant() : QVariant(picture)});
        const QString stem = code.isValid() ? code.toString() : QString::number(id);
        if (document) Write("temple/local/" + stem + ".tav", "doc " + stem.toUtf8());
        if (thumbnail) Write("temple/TempData/" + stem + ".jpg", EncodeJpeg(Picture(40, 30, Qt::blue)));
    }
    void Write(const QString &relative, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(Path(relative)).absolutePath());
        QFile file(Path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray Read(const QString &relative)
    {
        QFile file(Path(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    bool Exists(const QString &relative) { return QFileInfo::exists(Path(relative)); }
    QString Path(const QString &relative) const { return folder.filePath(relative); }
    static QImage Picture(int width, int height, QColor colour)
    {
        QImage image = NewScenePicture(width, height);
        image.fill(colour);
        return image;
    }

    TFormSuperLogin superLogin;
};

}  // namespace tav::testing
