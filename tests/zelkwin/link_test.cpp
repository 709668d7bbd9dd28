// The shell link, the diagnostics, the text conventions and the end of the
// process.
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

#include "fixture.h"
#include "support/link.h"
#include "support/textarg.h"

namespace zelk::test {
namespace {

// A positive length ends the text at that many characters or at a zero byte, whichever is first,
// and cuts trailing blanks: 8 characters of "Hello   world" give "Hello". Leading blanks stay.
// With -1 the text runs to its zero byte and keeps its blanks.
TEST(TextConventions, ClientTextsByLength) {
  struct Case {
    const char* text;
    int32_t length;
    const char* expect;
  } cases[] = {
      {"Hello   world", 8, "Hello"}, {"abc  ", 5, "abc"},        {"     ", 5, ""},
      {"  lead", 6, "  lead"},       {"keep   ", -1, "keep   "}, {"ignored", 0, ""},
      {"ab\0cd", 5, "ab"},           {nullptr, 4, ""},           {nullptr, -1, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(clientText(c.text, c.length), c.expect) << c.length;
}

// A positive length pads with blanks and writes no zero byte; a negative one counts the zero byte,
// so -4 leaves room for "abc".
TEST(TextConventions, TextsWrittenBack) {
  char fixed[8];
  writeClientText(fixed, 6, "ab");
  EXPECT_EQ(std::string(fixed, 6), "ab    ");
  writeClientText(fixed, 3, "abcdef");
  EXPECT_EQ(std::string(fixed, 3), "abc");
  // Filled with x so that a missing zero byte would show.
  char terminated[8] = "xxxxxxx";
  writeClientText(terminated, -4, "abcdef");
  EXPECT_STREQ(terminated, "abc");
  writeClientText(terminated, -8, "ab");
  EXPECT_STREQ(terminated, "ab");
  EXPECT_EQ(terminated[7], '\0');
}

// Just the %i is replaced; %s and %n must come through as plain characters.
TEST(TextConventions, ReportTextsAreNeverFormats) {
  EXPECT_EQ(numbered("window %i has %s %n", 7), "window 7 has %s %n");
}

using LinkTest = LinkedTest;

// In the tests the end of the process arrives as a ProcessExit exception, so the box and the
// shell's abort entry can be checked afterwards.
TEST_F(LinkTest, FatalexitShowsTheTextAndEndsTheProgram) {
  EXPECT_THROW(FATALEXIT("FATAL ER    ", 12), ProcessExit);
  ASSERT_EQ(platform.boxes.size(), 1u);
  EXPECT_EQ(platform.boxes[0].text, "FATAL ER\n\nYour program will Terminate.");
  EXPECT_EQ(platform.boxes[0].caption, "FATAL Error in Zelk");
  EXPECT_EQ(platform.boxes[0].type, 0x10);  // OK button, error icon
  EXPECT_EQ(events(), (std::vector<std::string>{"abort 1"}));
}

TEST_F(LinkTest, DiagnosticsReachTheMessageWindow) {
  DEBUGFLOAT(2.5f);
  DEBUGMESS("Zelk says hi   ", 15);
  // Would read arguments that were never passed if the text were used as a format.
  DEBUGMESS("%s%s%n", -1);
  DEBUGFLOAT(3e38f);
  ASSERT_EQ(messages().size(), 4u);
  EXPECT_EQ(messages()[0], "2.500000");
  EXPECT_EQ(messages()[1], "Zelk says hi");
  EXPECT_EQ(messages()[2], "%s%s%n");
  EXPECT_EQ(messages()[3].substr(0, 4), "3000");  // 39 digits fit the buffer
  EXPECT_EQ(messages()[3].substr(39), ".000000");
}

TEST_F(LinkTest, AttachReturnsTheHookItRegistered) {
  ZelkGraphHook hook = [](int32_t, int32_t) {};
  EXPECT_EQ(ATTACHVIDU88(hook), hook);
  shell.link();  // MakeLink keeps the graph library's hook
  EXPECT_EQ(shellLink().graphHook, hook);
}

// Uses LibraryTest, not LinkedTest, because the report must be made while no shell is linked.
TEST_F(LibraryTest, BeforeMakeLinkReportsGoToStandardError) {
  ::testing::internal::CaptureStderr();
  DEBUGMESS("early", 5);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "early\n");
}

TEST(LibraryDeathTest, BeforeMakeLinkAFatalErrorEndsWithStatusOne) {
  // This style runs the test program anew for the child process, where the state reset and the
  // exit leave the other tests untouched.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        resetLibraryState();
        setPlatform(nullptr);
        WCLOSE(3);
      },
      ::testing::ExitedWithCode(1),
      "FATAL Error in Zelk: WCLOSE called with an non existing or invalid window number 3");
}

TEST(RecordingFolder, IsPrivateAndRemovedWithItsFiles) {
  setRecordingFolderForTests("");
  std::string folder = recordingFolder();
  ASSERT_FALSE(folder.empty());
  struct stat st {};
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permissions: full access for the owner, none
  // for others.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // Puts a file in the folder, since removing an empty one would not show that the contents go
  // too.
  std::FILE* f = std::fopen((folder + "/Zelk1.dat").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  removeRecordingFolder();
  EXPECT_FALSE(std::filesystem::exists(folder));
}

}  // namespace
}  // namespace zelk::test
