// The web model pick against pages served on 127.0.0.1: files already there
// are taken without a request, missing ones are fetched (the picture from the
// rewritten address), and a 404, a refused connection or a hostile name each
// end the pick with one message and no file.
#include "placement/product_choice.h"

#include "catalog/form_product_ie.h"
#include "catalog/web_service.h"
#include "platform/bitmap.h"
#include "platform/program_folder.h"
#include "platform/prompts.h"
#include "render/render_view.h"
#include "scene/model_file.h"
#include "scene/pattern_file.h"
#include "scene/region_ops.h"
#include "support/local_http_server.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tav {
namespace {

QByteArray JpegBytes(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPG");
    return bytes;
}

class WebModelPickTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous_ = ProgramFolder();
        SetProgramFolder(dir.path());
        SetWebServiceAddress(server.Url(QString()));
        // A model file the model reader takes: a kept file is checked before use.
        RegionPtr chair = MakePictureRegion(QImage(QSize(8, 6), QImage::Format_RGB32), QStringLiteral("chair"));
        server.SetBytes("/shop/c2d/chair.c2d", WriteModelBytes({NormalizeModelCopy(*chair)}, nullptr));
        server.SetBytes("/shop/xjpg/P9.jpg", JpegBytes(QSize(40, 30)));
    }
    void TearDown() override
    {
        SetWebServiceAddress(QString());
        SetProgramFolder(previous_);
    }
    // The picker ends with a product of these values.
    std::optional<ChosenProduct> Pick(const QString &picUrl, const QString &number, int result = 1)
    {
        prompts.modals.push_back([=, this](QDialog &) {
            picker.PicUrl = picUrl;
            picker.ProductText = QStringLiteral("PartsName=椅&PartsNumber=") + number +
                                 QStringLiteral("&SalesName=乙&PartsSpecs=450*800&PicUrl=") + picUrl;
            return result;
        });
        return PickWebModel(picker, view, [this] { ++downloadHints; });
    }
    QString Path(const QString &relative) const { return dir.filePath(relative); }
    QStringList Files(const QString &folder) const { return QDir(Path(folder)).entryList(QDir::Files); }

    QTemporaryDir dir;
    testing::LocalHttpServer server;
    ScriptedPrompts prompts;
    OffscreenRenderView view;
    TFormProductIE picker;
    int downloadHints = 0;

private:
    QString previous_;
};

TEST_F(WebModelPickTest, MissingFilesAreFetchedAndExistingOnesTaken)
{
    const QString url = server.Url("/shop/c2d/chair.c2d?v=2");
    const std::optional<ChosenProduct> product = Pick(url, "P9");
    ASSERT_TRUE(product) << prompts.Texts().join("|").toStdString();
    EXPECT_EQ(picker.StartUrl, server.Url("/webbase/webmodel.asp"));
    // The model first, then the picture at the rewritten address (its query went with the name).
    EXPECT_EQ(server.RequestedPaths(), (QList<QByteArray>{"/shop/c2d/chair.c2d?v=2", "/shop/xjpg/P9.jpg"}));
    EXPECT_EQ(downloadHints, 1);
    EXPECT_EQ(Files("product/c2d"), QStringList{"chair.c2d"});
    EXPECT_EQ(Files("product/xjpg"), QStringList{"P9.jpg"});
    EXPECT_EQ(product->picture.size(), QSize(40, 30));
    EXPECT_EQ(product->info, picker.ProductText);
    EXPECT_EQ(product->size.width, 450);
    EXPECT_EQ(product->size.height, 800);
    EXPECT_EQ(product->kind, kProductModel);
    EXPECT_FALSE(product->reflection);
    EXPECT_TRUE(prompts.Texts().isEmpty());

    server.requests.clear();
    ASSERT_TRUE(Pick(url, "P9"));
    EXPECT_TRUE(server.requests.isEmpty());
    EXPECT_EQ(downloadHints, 1);

    // Cancelled, or a result page without a product.
    EXPECT_FALSE(Pick(url, "P9", 2));
    EXPECT_FALSE(Pick(url, "P9", 3));
    EXPECT_EQ(prompts.Texts(), QStringList{kNoWebProduct});
}

TEST_F(WebModelPickTest, EachFailureIsOneMessageAndLeavesNoFile)
{
    struct Case {
        QString picUrl;
        QString number;
        QString message;
        QStringList models;  // left in product/c2d
    };
    const Case cases[] = {
        // An HTTP error: the download's own message only.
        {server.Url("/shop/c2d/gone.c2d"), "P9", QStringLiteral("下载失败,请咨询在线客服。"), {}},
        // A refused connection: the pick's own.
        {"http://127.0.0.1:1/shop/c2d/chair.c2d", "P9", kModelDownloadFailed, {}},
        // The picture missing on the server: the model stays.
        {server.Url("/shop/c2d/chair.c2d"), "P404", QStringLiteral("下载失败,请咨询在线客服。"), {"chair.c2d"}},
        // Hostile names are refused before anything is fetched.
        {server.Url("/shop/c2d/a*b.c2d"), "P9", kModelDownloadFailed, {}},
        {server.Url("/shop/c2d/"), "P9", kModelDownloadFailed, {}},
        {server.Url("/shop/c2d/stool.c2d"), "../../evil", kPictureDownloadFailed, {}},
        {server.Url("/shop/c2d/stool.c2d"), "", kPictureDownloadFailed, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.picUrl + " " + c.number).toStdString());
        QDir(Path("product")).removeRecursively();
        prompts.records.clear();
        server.requests.clear();
        EXPECT_FALSE(Pick(c.picUrl, c.number));
        EXPECT_EQ(prompts.Texts(), QStringList{c.message});
        EXPECT_EQ(Files("product/c2d"), c.models);
        EXPECT_TRUE(Files("product/xjpg").isEmpty());
        if (c.message == kPictureDownloadFailed || c.picUrl.contains("a*b") || c.picUrl.endsWith("/")) {
            EXPECT_TRUE(server.requests.isEmpty());
        }
    }
    EXPECT_TRUE(QDir(Path("product")).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("evil.jpg")));
}

}  // namespace
}  // namespace tav
