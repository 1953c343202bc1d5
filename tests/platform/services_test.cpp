// Files, digests, date masks, the random generator, threads and semaphores.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <cstdlib>

#include "platform/clock.h"
#include "platform/date.h"
#include "platform/digest.h"
#include "platform/files.h"
#include "platform/random.h"
#include "platform/threads.h"

using namespace platform;

TEST(Files, FoldersListsAndPathParts) {
  char pattern[] = "/tmp/quill-files-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  std::string base = pattern;
  std::string sub = base + "/Quill9";
  EXPECT_TRUE(CreateFolder(sub));
  EXPECT_TRUE(CreateFolder(sub));            // already there counts as success
  struct stat info;
  ASSERT_EQ(stat(sub.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_FALSE(CreateFolder(base + "/a/b"));  // one level only
  // The explicit length keeps the zero byte, so the read below shows that content isn't cut there
  // as a C string would be.
  EXPECT_TRUE(WriteWholeFile(sub + "/b.xml", std::string("x\0y", 3)));
  EXPECT_TRUE(WriteWholeFile(sub + "/a.xml", ""));
  EXPECT_TRUE(WriteWholeFile(sub + "/a.txt", "t"));
  // b.xml was written first, so this checks the order by name as well as the pattern, which drops
  // a.txt.
  EXPECT_EQ(ListFolder(sub, "*.xml"), (std::vector<std::string>{"a.xml", "b.xml"}));
  EXPECT_TRUE(ListFolder(base + "/none", "*").empty());
  std::string data = "stale";
  EXPECT_TRUE(ReadWholeFile(sub + "/b.xml", data));
  EXPECT_EQ(data, std::string("x\0y", 3));
  EXPECT_FALSE(ReadWholeFile(sub, data));    // a folder is not a file
  EXPECT_EQ(data, "");
  // The working folder belongs to the whole process. It is put back before sub is deleted, so
  // later tests don't run in a folder that is gone.
  std::string before = GetWorkingFolder();
  EXPECT_TRUE(SetWorkingFolder(sub));
  EXPECT_TRUE(ReadWholeFile("a.txt", data));
  EXPECT_TRUE(SetWorkingFolder(before));
  EXPECT_EQ(FileNamePart("Resources/Interface/Controls.xml"), "Controls.xml");
  EXPECT_EQ(FolderPart("Resources/Interface/Controls.xml"), "Resources/Interface/");
  EXPECT_EQ(FileNamePart("Controls.xml"), "Controls.xml");
  EXPECT_EQ(FolderPart("Controls.xml"), "");
  EXPECT_FALSE(ProgramFolder().empty());
  std::system(("rm -rf " + base).c_str());
}

TEST(Digest, KnownVectors) {
  EXPECT_EQ(Md5Hex(u""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(Md5Hex(u"abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(Md5Hex(u"\u00E4"), Md5HexBytes("\xC3\xA4"));   // UTF-8 bytes, not UTF-16
  EXPECT_EQ(Crc32("123456789", 9), 0xCBF43926u);
  EXPECT_EQ(Crc32(nullptr, 0), 0u);
}

TEST(Date, MaskCodes) {
  LocalDate date{2024, 3, 9, 17, 5, 41};
  EXPECT_EQ(FormatDate(date, "%yy-%mm-%dd-%hh-%ii-%ss"), "24-03-09-17-05-41");
  // %yyyy has to win over %yy, or the result would begin with 24yy. The unknown %q and the %% are
  // copied unchanged.
  EXPECT_EQ(FormatDate(date, "%yyyy/%q%%"), "2024/%q%%");
  LocalDate now = NowLocalDate();
  EXPECT_GE(now.year, 2024);
  EXPECT_TRUE(now.month >= 1 && now.month <= 12);
}

TEST(Random, SeededSequencesRepeatAndStayInRange) {
  SeedRandom(1);
  uint32_t first[4];
  for (uint32_t& v : first) v = RandomBits();
  SeedRandom(2);
  EXPECT_NE(RandomBits(), first[0]);
  SeedRandom(1);
  for (uint32_t v : first) EXPECT_EQ(RandomBits(), v);
  bool seen[3] = {};
  // Both bounds of RandomInt are inclusive, while RandomFloat excludes 1. With 300 even draws, the
  // chance of missing one of the three values is about 3 * (2/3)^300, practically nil.
  for (int i = 0; i < 300; ++i) {
    int32_t r = RandomInt(0, 2);
    ASSERT_TRUE(r >= 0 && r <= 2);
    seen[r] = true;
    float f = RandomFloat();
    ASSERT_TRUE(f >= 0.0f && f < 1.0f);
  }
  EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
  EXPECT_EQ(RandomInt(5, 5), 5);
  EXPECT_EQ(RandomInt(5, 1), 5);
  // This span holds 2^32 values, a count that wraps to 0 in 32 bits. Any int32_t is a valid
  // result, so there is nothing to compare.
  int32_t wide = RandomInt(INT32_MIN, INT32_MAX);   // the full span must not overflow
  (void)wide;
}

TEST(Threads, EndedFlagJoinAndSemaphore) {
  // Lives in this stack frame and reaches the thread by pointer, so the join must come before the
  // test returns.
  struct Shared {
    Semaphore go;
    std::atomic<int> value{0};
  } shared;
  Thread* thread = StartThread(
      [](void* p) {
        auto* s = static_cast<Shared*>(p);
        s->go.Wait();
        s->value = 1;
      },
      &shared);
  ASSERT_NE(thread, nullptr);
  EXPECT_FALSE(ThreadEnded(thread));    // it waits for the semaphore
  // Post has to precede the join: the thread is blocked in Wait, and joining first would never
  // return.
  shared.go.Post();
  JoinThread(thread);
  EXPECT_EQ(shared.value, 1);
  Semaphore counted(2);
  EXPECT_TRUE(counted.TryWait());
  EXPECT_TRUE(counted.TryWait());
  EXPECT_FALSE(counted.TryWait());
  EXPECT_FALSE(counted.WaitForMs(1));
  RecursiveMutex mutex;
  // One thread locks twice; a plain mutex could deadlock at the second guard.
  std::lock_guard<RecursiveMutex> outer(mutex);
  std::lock_guard<RecursiveMutex> inner(mutex);
}

TEST(Clock, TestClockIsSetAndReleased) {
  SetTestClock(5000);
  EXPECT_EQ(NowMs(), 5000u);
  // 2^33 cut to 32 bits would read as 0.
  SetTestClock(1ULL << 33);             // 64 bits inside
  EXPECT_EQ(NowMs(), 1ULL << 33);
  UseRealClock();
  EXPECT_LT(NowMs(), 1ULL << 33);
}
