// The selection of the authoring window by a click on the picture and by
// the region list's keys, and the arrow keys' nudge, as the design
// program's (the cases both windows share).
#include "forge_window_fixture.h"

#include "support/key_press_cases.h"
#include "support/scene_view_cases.h"

#include <QComboBox>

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

TEST_F(SelectionTest, KeysMovingTheListsEntrySelectItAsAClickDoes) { CheckListKeysSelectAsAClick(*window); }

// The side panel's width box is a text box: it keeps its arrow keys.
TEST_F(SelectionTest, OneArrowPressNudgesAModelOnceWhateverHasTheFocus)
{
    CheckOneArrowPressNudgesOnce(*window, {{"Up in the width box", 0, window->EditPartW, Qt::Key_Up, {0, 0}}});
}

}  // namespace
}  // namespace tav::testing
