// Files read whole: what is there, up to a limit, however the file tells its size; nothing for
// what cannot be read.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>

#include "engine/content/ContentError.h"
#include "engine/content/ContentJson.h"
#include "engine/content/WholeFile.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Checks ReadWholeFile and ReadContentFile on files written to a temporary folder and on one file
// of the kernel's. Each row of the parameterized test gives the bytes to write, a limit, and what
// must come back; the other tests borrow the fixture for its folder. The fixture makes the folder
// before each test and removes it with its contents afterwards. The two functions treat length
// differently: ReadWholeFile cuts the data at its limit, while ReadContentFile throws a
// ContentError.
struct WholeFileCase {
  const char* name;
  std::string bytes;  // written to the file
  std::size_t limit;
  std::string expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of the raw
// bytes of the struct.
void PrintTo(const WholeFileCase& row, std::ostream* out) { *out << row.name; }

class WholeFileTest : public ::testing::TestWithParam<WholeFileCase> {
 protected:
  WholeFileTest() { fs::create_directories(folder_); }
  ~WholeFileTest() override { fs::remove_all(folder_); }

  fs::path Write(const std::string& bytes) const {
    const fs::path file = folder_ / "file.bin";
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before its path is returned. A second call replaces the first one's file.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    return file;
  }

  // The process id keeps test programs running at the same time out of each other's folders.
  const fs::path folder_ = fs::temp_directory_path() / ("antcolony-wholefile-" + std::to_string(::getpid()));
};

TEST_P(WholeFileTest, GivesTheBytesUpToTheLimit) {
  const WholeFileCase& row = GetParam();
  const std::optional<ReadBytes> read = ReadWholeFile(Write(row.bytes), row.limit);
  ASSERT_TRUE(read);
  // Compares by length, not up to a zero byte, so the row with "\0" in the middle is checked to
  // its end.
  EXPECT_EQ(std::string(std::string_view(*read)), row.expected);
}

const std::string kLong(100'000, 'x');

INSTANTIATE_TEST_SUITE_P(Files, WholeFileTest,
                         ::testing::Values(WholeFileCase{"empty", "", 10, ""},
                                           WholeFileCase{"empty, no room at all", "", 0, ""},
                                           WholeFileCase{"shorter than the limit", std::string("abc\0def", 7), 10, std::string("abc\0def", 7)},
                                           WholeFileCase{"as long as the limit", "abcd", 4, "abcd"},
                                           WholeFileCase{"longer than the limit", "abcdef", 4, "abcd"},
                                           WholeFileCase{"long", kLong, SIZE_MAX, kLong},
                                           WholeFileCase{"long, cut", kLong, 65'537, kLong.substr(0, 65'537)}),
                         [](const ::testing::TestParamInfo<WholeFileCase>& row) {
                           // GoogleTest allows no spaces or commas in test names: "long, cut"
                           // becomes "long__cut". Names must still differ after this change.
                           std::string name = row.param.name;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

// Not a parameterized test, so GetParam() has no value to give here.
TEST_F(WholeFileTest, WhatCannotBeReadGivesNothing) {
  EXPECT_FALSE(ReadWholeFile(folder_ / "missing.json", SIZE_MAX));
  // The path exists, but the answer must be no value, not an empty run of bytes.
  EXPECT_FALSE(ReadWholeFile(folder_, SIZE_MAX)) << "a folder";
}

TEST_F(WholeFileTest, AFileTellingNoSizeIsReadToItsEnd) {
  // The kernel's files say they are empty; their text is longer than any first guess.
  std::ifstream stream("/proc/self/maps", std::ios::binary);
  const std::string viaStream{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
  const std::optional<ReadBytes> read = ReadWholeFile("/proc/self/maps", SIZE_MAX);
  ASSERT_TRUE(read);
  // Makes sure the file is long enough for the test to mean something.
  ASSERT_GT(viaStream.size(), 4096u);
  // The maps change as the reads allocate; their first line (the program) does not.
  const std::string_view text(*read);
  EXPECT_GT(text.size(), 4096u);
  EXPECT_EQ(text.substr(0, text.find('\n')), viaStream.substr(0, viaStream.find('\n')));
}

TEST_F(WholeFileTest, AContentFileLongerThanTheLimitIsRefused) {
  // Two braces and the padding make exactly kMaxContentFileBytes, which is still accepted.
  const std::string atLimit = "{}" + std::string(kMaxContentFileBytes - 2, ' ');
  const std::optional<ReadBytes> read = ReadContentFile(Write(atLimit), "scenes/Big.json");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->size(), kMaxContentFileBytes);
  try {
    ReadContentFile(Write(atLimit + " "), "scenes/Big.json");
    ADD_FAILURE() << "no error";
  } catch (const ContentError& e) {
    // The message carries the name passed in, not the path on disk.
    EXPECT_STREQ(e.what(), "scenes/Big.json: longer than the 16 MiB a content file may have");
  }
  // A missing file gives no value; it does not throw as a too long one does.
  EXPECT_FALSE(ReadContentFile(folder_ / "missing.json", "scenes/Missing.json"));
}

}  // namespace
}  // namespace engine
