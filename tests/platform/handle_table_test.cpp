// The number-or-handle table shared by every kind of object.
#include <gtest/gtest.h>

#include "platform/handle_table.h"

using namespace platform;

TEST(HandleTable, StaleAndMadeUpHandlesFindNothing) {
  HandleTable<int> table;
  int32_t a = table.Add(std::make_unique<int>(1));
  EXPECT_GE(a, kFirstHandle);
  EXPECT_EQ(*table.Get(a), 1);
  EXPECT_TRUE(table.Free(a));
  int32_t b = table.Add(std::make_unique<int>(2));   // reuses the slot with a new generation
  EXPECT_NE(a, b);
  // Looked up only after b has taken the slot: the old handle must give nothing rather than the
  // object holding 2, and freeing it again must leave b alone.
  EXPECT_EQ(table.Get(a), nullptr);
  EXPECT_FALSE(table.Free(a));
  EXPECT_EQ(*table.Get(b), 2);
  // b + 1 and b + 65536 are near misses of a live handle. The last two values don't fit a positive
  // int32_t, and 1 << 40 cut to 32 bits would be 0.
  for (int64_t bogus : {int64_t(0), int64_t(-1), int64_t(65535), int64_t(b) + 1, int64_t(b) + 65536,
                        int64_t(1) << 31, int64_t(1) << 40})
    EXPECT_EQ(table.Get(bogus), nullptr) << bogus;
}

TEST(HandleTable, NumbersNameHandles) {
  HandleTable<int> table;
  int32_t a = table.Add(std::make_unique<int>(1));
  int32_t b = table.Add(std::make_unique<int>(2));
  table.SetNumber(5, a);
  EXPECT_EQ(table.Resolve(5), table.Get(a));
  EXPECT_EQ(table.Resolve(a), table.Get(a));
  EXPECT_EQ(table.Resolve(4), nullptr);
  EXPECT_EQ(table.Resolve(70000), nullptr);
  table.SetNumber(5, b);               // the number moves; a lives on by handle
  EXPECT_EQ(*table.Resolve(5), 2);
  // Moving the number updates both directions: a now reports -1, meaning no number.
  EXPECT_EQ(table.NumberOf(a), -1);
  EXPECT_EQ(table.NumberOf(b), 5);
  table.Free(b);                       // freeing clears the number
  EXPECT_EQ(table.HandleOfNumber(5), 0);
  EXPECT_EQ(table.Count(), 1u);
  table.SetNumber(7, a);
  table.ClearNumber(7);
  EXPECT_EQ(table.Resolve(7), nullptr);
  EXPECT_NE(table.Resolve(a), nullptr);
}

TEST(HandleTable, FullTableRefusesAndHandlesFitInt32) {
  HandleTable<char> table;
  int32_t last = 0;
  for (int i = 0; i < 65536; ++i) last = table.Add(std::make_unique<char>('x'));
  EXPECT_GT(last, 0);
  EXPECT_EQ(table.Add(std::make_unique<char>('y')), 0);
  // Cycle one slot through every generation: handles stay positive and distinct from the last.
  int32_t h = last;
  // The table is full, so Add can only take the slot just freed. Positive int32_t values spread
  // over 65536 slots leave at most 32768 per slot (2^31 / 65536), so 40000 rounds force handles to
  // repeat, yet none may fall below kFirstHandle or equal the one just freed.
  for (int i = 0; i < 40000; ++i) {
    table.Free(h);
    int32_t next = table.Add(std::make_unique<char>('z'));
    ASSERT_GE(next, kFirstHandle);
    ASSERT_NE(next, h);
    h = next;
  }
}

TEST(HandleTable, ClearLeavesEveryEarlierHandleDead) {
  HandleTable<int> table;
  int32_t a = table.Add(std::make_unique<int>(1));
  int32_t b = table.Add(std::make_unique<int>(2));
  table.SetNumber(3, b);
  table.Clear();
  EXPECT_EQ(table.Count(), 0u);
  EXPECT_EQ(table.Resolve(3), nullptr);
  int32_t c = table.Add(std::make_unique<int>(3));   // reuses a slot of the cleared table
  int32_t d = table.Add(std::make_unique<int>(4));
  // Clear must not restart the generations: c or d could then equal a or b, and an old handle
  // would reach a new object.
  for (int32_t stale : {a, b}) {
    EXPECT_EQ(table.Get(stale), nullptr) << stale;
    EXPECT_NE(stale, c);
    EXPECT_NE(stale, d);
  }
  EXPECT_EQ(*table.Get(c), 3);
  EXPECT_EQ(table.Count(), 2u);
}
