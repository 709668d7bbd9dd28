// ReplayWindow: a window's drawing replayed onto another surface in a mode,
// the window's own surface and record given back whatever happens.
#include "fixture.h"
#include "surface/qt/painter_surface.h"

namespace zelk::test {
namespace {

class ReplayTest : public LinkedTest {
 protected:
  // Window 1 with a recorded line, and window 2 current.
  WindowRecord* drawn() {
    WindowRecord* r = open(1);
    NEWPEN(2);
    PLOT(1, 1, 3);
    PLOT(5, 3, 2);
    open(2);
    return r;
  }
};

TEST_F(ReplayTest, RefusesWhatItCannotReplayAndChangesNothing) {
  WindowRecord* r = drawn();
  WindowRecord* current = GetG();
  ZelkSurface* own = r->dc;
  const ZelkObject pen = r->pen;
  surface::LogSurface other;
  struct Case {
    const char* name;
    WindowRecord* record;
    int32_t mode;
    bool withSurface;
  } cases[] = {
      {"no record", nullptr, ZELK_REPLAY_SCREEN, true},
      {"mode below", r, -1, true},
      {"mode above", r, ZELK_REPLAY_PICTURE + 1, true},
      {"no surface", r, ZELK_REPLAY_PRINTER, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZelkReplay replay{};
    replay.mode = c.mode;
    replay.surface = c.withSurface ? surface::toHandle(&other) : nullptr;
    EXPECT_EQ(ReplayWindow(c.record, &replay), -1);
    EXPECT_EQ(GetG(), current);
    EXPECT_EQ(field(r->dc), own);
    EXPECT_EQ(field(r->pen), pen);
  }
  EXPECT_EQ(ReplayWindow(r, nullptr), -1);
  EXPECT_TRUE(other.entries().empty());
}

// The page hook runs before each page and ends the replay; each page plays
// the whole recording in the mode's set-up; the done hook runs once, last.
TEST_F(ReplayTest, PlaysAPagePerPageHookThenGivesTheWindowBack) {
  WindowRecord* r = drawn();
  WindowRecord* current = GetG();
  ZelkSurface* own = r->dc;
  const int32_t depth = SaveSurface(own);
  RestoreSurface(own, -1);
  surface::LogSurface other;
  struct Seen {
    WindowRecord* r;
    std::vector<std::string> steps;
  } seen{r, {}};
  ZelkReplay replay{};
  replay.mode = ZELK_REPLAY_PRINTER;
  replay.surface = surface::toHandle(&other);
  replay.context = &seen;
  replay.page = [](ZelkReplay* p, int32_t page) -> int32_t {
    auto* s = static_cast<Seen*>(p->context);
    s->steps.push_back("page " + std::to_string(page) + (GetG() == s->r ? " current" : ""));
    return page < 3;
  };
  replay.played = [](ZelkReplay* p) {
    auto* s = static_cast<Seen*>(p->context);
    s->steps.push_back(s->r->textAngleBase == 180 ? "played as a printer" : "played");
  };
  replay.done = [](ZelkReplay* p) { static_cast<Seen*>(p->context)->steps.push_back("done"); };

  EXPECT_EQ(ReplayWindow(r, &replay), 1);
  EXPECT_EQ(seen.steps,
            (std::vector<std::string>{"page 0 current", "played as a printer", "page 1 current",
                                      "played as a printer", "page 2 current",
                                      "played as a printer", "page 3 current", "done"}));
  EXPECT_EQ(replay.reached, field(r->recordEnd));
  int lines = 0;
  for (const std::string& e : other.entries()) lines += e == "LineTo 188 366";
  EXPECT_EQ(lines, 3);
  EXPECT_EQ(GetG(), current);
  EXPECT_EQ(field(r->dc), own);
  // The window's surface has its state stack as it was.
  EXPECT_EQ(SaveSurface(own), depth);
  RestoreSurface(own, -1);
}

// A paint draws on the window's own image: the window's surface stops
// painting it for a screen replay, and only then.
TEST_F(ReplayTest, OnlyAScreenReplayPausesTheWindowsSurface) {
  WindowRecord* r = drawn();
  auto* own = static_cast<surface::PainterSurface*>(surface::fromHandle(r->dc));
  ASSERT_TRUE(own->isActive());
  for (int32_t mode :
       {ZELK_REPLAY_SCREEN, ZELK_REPLAY_METAFILE, ZELK_REPLAY_PRINTER, ZELK_REPLAY_PICTURE}) {
    SCOPED_TRACE(mode);
    surface::LogSurface other;
    struct Seen {
      surface::PainterSurface* own;
      bool activeWhilePlayed = false;
    } seen{own};
    ZelkReplay replay{};
    replay.mode = mode;
    replay.surface = surface::toHandle(&other);
    replay.context = &seen;
    replay.played = [](ZelkReplay* p) {
      auto* s = static_cast<Seen*>(p->context);
      s->activeWhilePlayed = s->own->isActive();
    };
    EXPECT_EQ(ReplayWindow(r, &replay), 1);
    EXPECT_EQ(seen.activeWhilePlayed, mode != ZELK_REPLAY_SCREEN);
    EXPECT_TRUE(own->isActive());
  }
}

}  // namespace
}  // namespace zelk::test
