// A record head read back from what was emitted, and refused wherever the
// bytes end before it does.
#include "recording/record_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <vector>

namespace zelk::record {
namespace {

TEST(RecordFormat, LimitsAreTheTablesLargest) {
  EXPECT_EQ(kMaxCells, routineRow(kAnCircle).cells);
  EXPECT_EQ(kMaxItems, routineRow(kFill).itemCount);
  // A head is a 4-byte code, a 2-byte cell length, the cells at 4 bytes each and a 2-byte item
  // count, so seven cells give 36 bytes.
  EXPECT_EQ(kMaxHeadBytes, 8u + 4u * 7u);
}

TEST(RecordFormat, HeadsReadBackAndShortSpansAreRefused) {
  struct Case {
    const char* name;
    std::vector<uint32_t> cells;
    uint32_t items;
    uint64_t itemSize;  // the first item's length
  };
  const Case cases[] = {
      {"no cells", {}, 0, 0},
      {"a plain record", {1, 2, 3}, 0, 0},
      {"a short item", {7, 0}, 1, 0xFFFE},
      {"a long item", {7, 0, 9}, 2, 0xFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint8_t bytes[kMaxHeadBytes + kMaxItemHeadBytes] = {};
    uint8_t* p = emitHead(bytes, kFill, c.cells.data(), uint32_t(c.cells.size()), c.items);
    const uint32_t headEnd = uint32_t(p - bytes);
    EXPECT_EQ(headEnd, headBytes(uint32_t(c.cells.size())));
    // Only the item's head is written, never its data, so a length of 0xFFFF needs no such buffer.
    // It is written even where the head counts no items.
    p = emitItemHead(p, 1, c.itemSize);
    const uint32_t itemEnd = uint32_t(p - bytes);
    EXPECT_EQ(itemEnd - headEnd + c.itemSize, itemBytes(c.itemSize));

    // Every prefix is tried: with three cells the head ends at 20, so 0 to 19 bytes give nothing,
    // 20 to 23 a head alone, and 24 both.
    for (uint32_t n = 0; n <= itemEnd; ++n) {
      const std::span<const uint8_t> span(bytes, n);
      const auto head = parseHead(span);
      ASSERT_EQ(head.has_value(), n >= headEnd) << n << " bytes";
      if (!head) continue;
      EXPECT_EQ(head->code, uint32_t(kFill));
      EXPECT_EQ(head->cells(), c.cells.size());
      for (uint32_t i = 0; i < head->cells(); ++i) EXPECT_EQ(head->cell(bytes, i), c.cells[i]);
      EXPECT_EQ(head->items, c.items);
      EXPECT_EQ(head->bytes, headEnd);
      const auto item = parseItemHead(span.subspan(headEnd));
      ASSERT_EQ(item.has_value(), n >= itemEnd) << n << " bytes";
      if (!item) continue;
      // Cell index 1 is stored as a byte offset into the cells, 1 * 4.
      EXPECT_EQ(item->offset, 4u);
      EXPECT_EQ(item->size, c.itemSize);
      EXPECT_EQ(item->bytes, itemEnd - headEnd);
    }
  }
}

TEST(RecordFormat, ALengthOfNoWholeCellsIsRefused) {
  // All 11 bytes of the layout are present, so the refusal comes from the cell length of 3, not
  // from a short span.
  const uint8_t bytes[] = {43, 0, 0, 0, 3, 0, 1, 2, 3, 0, 0};
  EXPECT_FALSE(parseHead(bytes));
}

}  // namespace
}  // namespace zelk::record
