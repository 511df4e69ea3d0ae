#include "client/game/cursor_table.h"
#include "engine/ui/layout/word_tables.h"
#include "engine/ui/widgets/drop_down/drop_down.h"
#include "engine/ui/widgets/rich_view/rich_view.h"

#include <gtest/gtest.h>

#include "client/game/program_cursors.h"

using namespace VL3D::Game;

// Layouts name a window's cursor by a word and widgets pick theirs by type;
// the main window shows the client table's shape for the type. The words
// and the widgets' types show the shapes they name.
TEST(CursorTable, TypesSelectSystemShapesAndTheProgramsOwn) {
  const CursorTable table = ClientCursorTable();
  const struct {
    const char* word;
    SDL_SystemCursor shape;
  } named[] = {{"normal", SDL_SYSTEM_CURSOR_ARROW},      {"hand", SDL_SYSTEM_CURSOR_HAND},
               {"ibeam", SDL_SYSTEM_CURSOR_IBEAM},       {"sizeall", SDL_SYSTEM_CURSOR_SIZEALL},
               {"sizenesw", SDL_SYSTEM_CURSOR_SIZENESW}, {"sizenwse", SDL_SYSTEM_CURSOR_SIZENWSE},
               {"sizewe", SDL_SYSTEM_CURSOR_SIZEWE},     {"sizens", SDL_SYSTEM_CURSOR_SIZENS}};
  SDL_SystemCursor shown;
  for (const auto& c : named) {
    ASSERT_TRUE(SystemCursorFor(CursorForType(table, VL3D::UI::ParseCursorName(c.word)), shown)) << c.word;
    EXPECT_EQ(shown, c.shape) << c.word;
  }
  // A rich view's link shows the hand, an editable drop-down's box the text beam.
  ASSERT_TRUE(SystemCursorFor(CursorForType(table, VL3D::UI::CVLRichView::kHandCursor), shown));
  EXPECT_EQ(shown, SDL_SYSTEM_CURSOR_HAND);
  ASSERT_TRUE(SystemCursorFor(CursorForType(table, VL3D::UI::CVLDropDownList::kIbeamCursor), shown));
  EXPECT_EQ(shown, SDL_SYSTEM_CURSOR_IBEAM);
  // "prev" and "next" are the program's own pictures, and types outside the
  // table show nothing: none of them is a system shape.
  EXPECT_NE(CursorForType(table, VL3D::UI::ParseCursorName("prev")), CursorShape::kNone);
  EXPECT_NE(CursorForType(table, VL3D::UI::ParseCursorName("next")), CursorShape::kNone);
  for (int type :
       {VL3D::UI::ParseCursorName("prev"), VL3D::UI::ParseCursorName("next"), -1, kCursorTypeCount}) {
    SDL_SystemCursor cursor;
    EXPECT_FALSE(SystemCursorFor(CursorForType(table, type), cursor)) << type;
  }
}

// Types 10 and 11 have pictures of their own: cursor-sized, each with its hot
// spot inside, told apart, and drawn in black and white only.
TEST(CursorTable, TheProgramsOwnCursorsArePicturesOfTheirOwn) {
  const CursorTable table = ClientCursorTable();
  CursorPicture hand, arrows;
  ASSERT_TRUE(ProgramCursorPicture(CursorForType(table, 10), hand));
  ASSERT_TRUE(ProgramCursorPicture(CursorForType(table, 11), arrows));
  for (const CursorPicture* p : {&hand, &arrows}) {
    EXPECT_EQ(p->width, 32);
    EXPECT_EQ(p->height, 32);
    ASSERT_EQ(p->argb.size(), 32u * 32u);
    size_t drawn = 0;
    for (uint32_t pixel : p->argb) {
      EXPECT_TRUE(pixel == 0 || pixel == 0xFF000000u || pixel == 0xFFFFFFFFu) << std::hex << pixel;
      drawn += pixel != 0;
    }
    EXPECT_GT(drawn, 100u);
    EXPECT_LT(drawn, 32u * 32u);
    EXPECT_TRUE(p->hotX >= 0 && p->hotX < 32 && p->hotY >= 0 && p->hotY < 32);
  }
  EXPECT_NE(hand.argb, arrows.argb);
  CursorPicture none;
  for (int type : {0, 1, 8, 12}) EXPECT_FALSE(ProgramCursorPicture(CursorForType(table, type), none)) << type;
}
