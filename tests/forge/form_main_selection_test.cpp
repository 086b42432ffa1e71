// The selection of the authoring window by a click on the picture, as the
// design program's (the cases both windows share).
#include "forge_window_fixture.h"

#include "support/scene_view_cases.h"

namespace tav::testing {
namespace {

class SelectionTest : public EditingWindowTest {
protected:
    void SetUp() override
    {
        EditingWindowTest::SetUp();
        QImage photo(400, 300, QImage::Format_RGB32);
        photo.fill(QColor(0xC0, 0xC0, 0xB0));
        UsePhoto(photo);
    }
};

TEST_F(SelectionTest, AClickOutsideEveryRegionChoosesNone) { CheckClicksOutsideEveryRegion(*window); }

}  // namespace
}  // namespace tav::testing
