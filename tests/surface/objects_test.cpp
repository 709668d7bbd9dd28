// The object table: handles, stock objects, deletion and reset.
#include <gtest/gtest.h>

#include "surface/objects.h"
#include "surface/surface.h"

namespace zelk::surface {
namespace {

// Exercises the table that maps handles to pens, brushes, fonts and regions. The table is reached
// through free functions and is not held by the fixture, so objects made in one test would still
// be there in the next; resetting before and after each test lets the live counts start from zero.
// Create calls hand out a handle, lookup turns it into a pointer or null, and deletion or a reset
// makes a created handle unknown again. Stock objects are the exception: they survive both.
class ObjectsTest : public ::testing::Test {
 protected:
  void SetUp() override { resetObjects(); }
  void TearDown() override { resetObjects(); }
};

TEST_F(ObjectsTest, StockObjectsAreFixedAndOutliveDeleteAndReset) {
  const Handle pen = stockObject(Stock::BlackPen);
  const Handle brush = stockObject(Stock::WhiteBrush);
  const Handle font = stockObject(Stock::SystemFont);
  EXPECT_NE(pen, brush);
  EXPECT_NE(brush, font);
  EXPECT_NE(pen, 0u);

  // Deleting a stock object reports success but has no effect, as the lookups after the reset
  // show.
  EXPECT_TRUE(deleteObject(pen));
  resetObjects();
  ASSERT_NE(lookup(pen), nullptr);
  ASSERT_NE(lookup(brush), nullptr);
  ASSERT_NE(lookup(font), nullptr);
  EXPECT_EQ(lookup(pen)->kind, Kind::Pen);
  EXPECT_EQ(lookup(pen)->pen.style, kPenSolid);
  EXPECT_EQ(lookup(pen)->pen.width, 0);
  EXPECT_EQ(lookup(pen)->pen.colour, 0x000000u);
  EXPECT_EQ(lookup(brush)->kind, Kind::Brush);
  EXPECT_EQ(lookup(brush)->brush.style, kBrushSolid);
  EXPECT_EQ(lookup(brush)->brush.colour, 0xFFFFFFu);
  EXPECT_EQ(lookup(font)->kind, Kind::Font);
  EXPECT_EQ(lookup(font)->font.height, 16);
  EXPECT_EQ(lookup(font)->font.face, "Sans");
  // Stock objects are not counted, so the total is zero even though all three still resolve.
  EXPECT_EQ(liveObjectCount(), 0u);

  // The first counted handle never collides with a stock one.
  const Handle made = createPen(kPenDash, 1, 0);
  EXPECT_NE(made, pen);
  EXPECT_NE(made, brush);
  EXPECT_NE(made, font);
}

TEST_F(ObjectsTest, DeletedHandlesStayUnknownAndAreNotReused) {
  const Handle a = createSolidBrush(rgb(1, 2, 3));
  ASSERT_NE(a, 0u);
  EXPECT_EQ(liveObjectCount(), 1u);
  EXPECT_TRUE(deleteObject(a));
  EXPECT_FALSE(deleteObject(a));
  EXPECT_EQ(lookup(a), nullptr);
  EXPECT_EQ(liveObjectCount(), 0u);

  const Handle b = createSolidBrush(rgb(1, 2, 3));
  // Handles keep rising even for identical arguments, so a stale handle cannot come to name a
  // newer object.
  EXPECT_GT(b, a);
  EXPECT_EQ(lookup(a), nullptr);
  EXPECT_NE(lookup(b), nullptr);

  EXPECT_EQ(lookup(0), nullptr);
  EXPECT_EQ(lookup(0xFFFFFFF0u), nullptr);
  EXPECT_FALSE(deleteObject(0));
  EXPECT_FALSE(deleteObject(0xFFFFFFF0u));
}

TEST_F(ObjectsTest, ResetDropsEveryCreatedObject) {
  const Handle pen = createPen(kPenSolid, 2, 0);
  const Handle rgn = createRectRegion(0, 0, 5, 5);
  EXPECT_EQ(liveObjectCount(), 2u);
  resetObjects();
  EXPECT_EQ(liveObjectCount(), 0u);
  EXPECT_EQ(lookup(pen), nullptr);
  EXPECT_EQ(lookup(rgn), nullptr);
}

// Degenerate polygon input still yields an object, and an empty one.
TEST_F(ObjectsTest, ShortOrMissingPolygonMakesEmptyRegion) {
  const Point two[] = {{0, 0}, {10, 10}};
  const Point three[] = {{0, 0}, {10, 0}, {0, 10}};
  struct Case {
    const Point* points;
    int32_t count;
    // Points the region must hold: a null pointer keeps none whatever the count says, and a count
    // below three, negative included, also gives zero.
    size_t kept;
  } cases[] = {{nullptr, 5, 0}, {two, 2, 0}, {three, -3, 0}, {three, 0, 0}, {three, 3, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "count " << c.count);
    const Handle h = createPolygonRegion(c.points, c.count, kAlternate);
    ASSERT_NE(h, 0u);
    ASSERT_NE(lookup(h), nullptr);
    EXPECT_EQ(lookup(h)->kind, Kind::Region);
    EXPECT_FALSE(lookup(h)->region.isRect);
    EXPECT_EQ(lookup(h)->region.points.size(), c.kept);
  }
}

TEST_F(ObjectsTest, CreationNormalisesOddArguments) {
  // Both corner pairs arrive reversed and are swapped: 30 and 10 become left 10 and right 30.
  const Object* r = lookup(createRectRegion(30, 40, 10, 20));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->region.left, 10);
  EXPECT_EQ(r->region.top, 20);
  EXPECT_EQ(r->region.right, 30);
  EXPECT_EQ(r->region.bottom, 40);

  // Zero height and weight select defaults, while the angle, in tenths of a degree, wraps into one
  // turn: -900 + 3600 = 2700.
  const Object* f = lookup(createFont(0, 0, -900, 0, ""));
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->font.height, 16);
  EXPECT_EQ(f->font.escapement, 2700);
  EXPECT_EQ(f->font.weight, 400);
  EXPECT_EQ(f->font.face, "Sans");

  // An unknown style falls back to solid, a negative width becomes 0, and the colour loses its top
  // byte.
  const Object* p = lookup(createPen(99, -4, 0xFF123456u));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->pen.style, kPenSolid);
  EXPECT_EQ(p->pen.width, 0);
  EXPECT_EQ(p->pen.colour, 0x123456u);

  const Object* b = lookup(createBrush(kBrushHatched, 0xFF, 42));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->brush.hatch, kHatchHorizontal);
}

}  // namespace
}  // namespace zelk::surface
