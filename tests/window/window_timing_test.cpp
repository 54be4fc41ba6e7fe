// When the window's own doings are due, group by group: frames, the hold of
// a start-up or farewell picture, the title's notices, the pointer's
// mapping to the reader's pixels.
#include <gtest/gtest.h>

#include "host/sdl/frame_pacing.h"
#include "host/sdl/picture_hold.h"
#include "host/sdl/pointer_track.h"
#include "host/sdl/title_notice.h"

namespace {

TEST(FramePacing, FramesDueOneAFrameIntervalAndDrawingShownAtOnceOnlyInANewWindow) {
  FramePacing pacing;
  pacing.window_opened(17);
  const CursorLook look;
  // A window just opened shows nothing yet: drawing there is shown at once.
  EXPECT_TRUE(pacing.pending(1, look));
  pacing.drawing(1000);
  EXPECT_TRUE(pacing.drawing_due(1000));
  pacing.presented(1000, 1, look);
  EXPECT_FALSE(pacing.pending(1, look));
  EXPECT_TRUE(pacing.pending(2, look));
  EXPECT_FALSE(pacing.frame_due(1016));
  EXPECT_TRUE(pacing.frame_due(1017));
  EXPECT_EQ(pacing.frame_due_ms(1005), 1017u);
  EXPECT_EQ(pacing.frame_due_ms(2000), 2000u);
  // Drawing begun after that frame waits a frame interval from its start,
  // unless the reader waits for input first.
  pacing.drawing(1005);
  pacing.drawing(1019);  // the same drawing goes on
  EXPECT_FALSE(pacing.drawing_due(1017));
  EXPECT_FALSE(pacing.drawing_due(1021));
  EXPECT_TRUE(pacing.drawing_due(1022));
  pacing.presented_while_drawing(1022);
  EXPECT_FALSE(pacing.frame_due(1022));
  // Exposed, or the cursor changed: a frame is pending, video memory alone
  // needs no converting.
  pacing.presented(1030, 2, look);
  pacing.exposed();
  EXPECT_TRUE(pacing.pending(2, look));
  EXPECT_FALSE(pacing.memory_changed(2));
  pacing.presented(1050, 2, look);
  CursorLook other;
  other.shown = !look.shown;
  EXPECT_TRUE(pacing.pending(2, other));
}

TEST(PictureHold, TheHoldIsDueToEndAfterItsTimeSinceThePictureWasLastDrawnOrAtInput) {
  PictureHold hold;
  hold.picture_came(1000);
  EXPECT_EQ(hold.due_ms(1500), 2500u);
  hold.picture_drawn(1200);  // drawn on: visible from then
  EXPECT_EQ(hold.due_ms(1500), 2700u);
  hold.begin();
  EXPECT_FALSE(hold.cut_short());
  hold.input_came();
  EXPECT_TRUE(hold.cut_short());
  hold.end();
  EXPECT_FALSE(hold.cut_short());
  // A new picture starts afresh: input before it does not cut its hold.
  hold.picture_came(3000);
  hold.begin();
  EXPECT_FALSE(hold.cut_short());
}

TEST(TitleNotice, TheNameIsDueBackAtTheNoticesEndOrWhenTheReaderLeavesWhereItResumed) {
  TitleNotice notice;
  EXPECT_FALSE(notice.showing());
  EXPECT_FALSE(notice.due(0));
  notice.shown(1000, 2000);
  EXPECT_FALSE(notice.due(2999));
  EXPECT_TRUE(notice.due(3000));
  EXPECT_EQ(notice.due_ms(1500), 3000u);
  notice.ended();
  EXPECT_FALSE(notice.showing());

  notice.shown(1000, 10000);
  notice.mark_as_resume_notice();
  EXPECT_FALSE(notice.due(1500));
  notice.reader_moved_on(1500);
  EXPECT_TRUE(notice.due(1500));
  EXPECT_FALSE(notice.resume_notice_up());
  // A later notice in its place keeps its own time.
  notice.shown(2000, 10000);
  notice.mark_as_resume_notice();
  notice.shown(2100, 2000);
  notice.reader_moved_on(2200);
  EXPECT_FALSE(notice.due(2200));
  EXPECT_TRUE(notice.due(4100));
}

TEST(PointerTrack, MappingIsDueAgainWhenTheModeOrTheDriversRangesChange) {
  PointerTrack pointer;
  const PointerBasis page = {640, 480, 0, 639, 0, 479}, photo = {320, 200, 0, 319, 0, 199};
  EXPECT_FALSE(pointer.remap_due(page));  // nowhere known yet
  pointer.at(100, 50);
  EXPECT_TRUE(pointer.remap_due(page));
  pointer.mapped(page);
  EXPECT_FALSE(pointer.remap_due(page));
  EXPECT_TRUE(pointer.remap_due(photo));
  EXPECT_TRUE(pointer.remap_due({640, 480, 0, 639, 10, 400}));  // new ranges
  EXPECT_EQ(pointer.x(), 100);
  EXPECT_EQ(pointer.y(), 50);
  pointer.forget();
  EXPECT_FALSE(pointer.remap_due(photo));
}

}  // namespace
