// Content files kept as parsed in the engine's cache folder: an unchanged text is taken from the
// cache, anything else is parsed from the text (and kept anew) without a word, and errors in a
// text are named as without a cache.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/content/CheckedFile.h"
#include "engine/content/Content.h"
#include "engine/content/ContentError.h"
#include "engine/content/ContentJson.h"
#include "engine/content/ParsedJsonCache.h"
#include "engine/core/Engine.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr const char* kText = R"({"objects": [{"name": "Queen", "active": true,
  "transform": {"position": [1, -2, 0.5], "rotation": [0, 0.1, 90.25], "scale": [16777217, 1e300, -0.0]},
  "components": [{"type": "Hive", "fields": {"title": "K\u00f6nigin \"A\"", "none": null, "list": [], "rec": {}}}]}]})";

void WriteFile(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Rewrites a checked file's body with `change` and puts `checksum` of the new body after it.
void RewriteChecked(const fs::path& file, const std::function<void(std::string& body)>& change,
                    const std::function<std::uint64_t(std::string_view)>& checksum) {
  std::string body = ReadFile(file);
  body.resize(body.size() - sizeof(std::uint64_t));
  change(body);
  const std::uint64_t sum = checksum(body);
  body.append(reinterpret_cast<const char*>(&sum), sizeof(sum));
  WriteFile(file, body);
}

class ParsedJsonCacheTest : public ::testing::Test {
 protected:
  ParsedJsonCacheTest() {
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    WriteFile(source_, kText);
  }
  ~ParsedJsonCacheTest() override { fs::remove_all(folder_); }

  static EngineOptions Options(const fs::path& cacheRoot) {
    EngineOptions options;
    options.cacheRoot = cacheRoot;
    return options;
  }

  // What a read of the source gives through an engine keeping its cache in the folder.
  Json ReadThroughEngine() {
    Engine engine(Options(folder_ / "cache"));
    return SceneFile::Read(source_, "scenes/Tiny.json")->json();
  }

  const fs::path folder_ = fs::temp_directory_path() / ("antcolony-jsoncache-" + std::to_string(::getpid()));
  const fs::path source_ = folder_ / "Tiny.json";
  const ParsedJsonCache cache_{folder_ / "cache" / "content"};
};

// Numbers keep their kind (1 stays a whole number, 0.5 a fraction, -0.0 signed) and strings
// their bytes, so what the cache gives writes out as the text's parse does.
TEST_F(ParsedJsonCacheTest, GivesBackWhatTheTextParsesTo) {
  const Json parsed = ParseContentJson(kText, "scenes/Tiny.json");
  EXPECT_EQ(ReadThroughEngine().dump(), parsed.dump());
  ASSERT_TRUE(fs::exists(cache_.FileOf(source_)));
  const auto cached = cache_.Read(source_, kText);
  ASSERT_TRUE(cached);
  EXPECT_EQ(cached->dump(), parsed.dump());
  EXPECT_EQ(ReadThroughEngine().dump(), parsed.dump());
}

struct CacheState {
  const char* what;
  // Changes the cache file, holding a marker document for `heldText`, before the read.
  std::function<void(const fs::path& file)> spoil;
  const char* heldText;
  bool taken;  // the read gives the marker (the cache), not the text's parse
};

void PrintTo(const CacheState& state, std::ostream* os) { *os << state.what; }

class ParsedJsonCacheStateTest : public ParsedJsonCacheTest, public ::testing::WithParamInterface<CacheState> {};

// A marker that no text here parses to shows which of the two a read took.
TEST_P(ParsedJsonCacheStateTest, TakesOnlyAnIntactFileOfTheSameText) {
  const Json marker = {{"objects", Json::array()}, {"marker", "marked"}};
  cache_.Write(source_, GetParam().heldText, marker);
  if (GetParam().spoil) GetParam().spoil(cache_.FileOf(source_));

  const Json read = ReadThroughEngine();
  EXPECT_EQ(read, GetParam().taken ? marker : ParseContentJson(kText, "scenes/Tiny.json"));
  // A file not taken is replaced by the text's parse.
  const auto cached = cache_.Read(source_, kText);
  ASSERT_TRUE(cached);
  EXPECT_EQ(*cached, read);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParsedJsonCacheStateTest,
    ::testing::Values(
        CacheState{"intact", nullptr, kText, true},
        CacheState{"missing", [](const fs::path& file) { fs::remove(file); }, kText, false},
        CacheState{"of another text", nullptr, R"({"objects": []})", false},
        // Still valid CBOR, only the checksum tells.
        CacheState{"a byte of a text changed",
                   [](const fs::path& file) {
                     std::string bytes = ReadFile(file);
                     bytes[bytes.find("marked")] = 'M';
                     WriteFile(file, bytes);
                   },
                   kText, false},
        CacheState{"cut short", [](const fs::path& file) { WriteFile(file, ReadFile(file).substr(0, 30)); }, kText,
                   false},
        CacheState{"empty", [](const fs::path& file) { WriteFile(file, ""); }, kText, false},
        // Intact files of other layouts: checked by the hash files had before, or named as another.
        CacheState{"checked by another hash",
                   [](const fs::path& file) {
                     RewriteChecked(file, [](std::string&) {}, std::hash<std::string_view>{});
                   },
                   kText, false},
        CacheState{"of another layout",
                   [](const fs::path& file) { RewriteChecked(file, [](std::string& body) { body[7] ^= 1; }, CheckedFileHash); },
                   kText, false}));

TEST_F(ParsedJsonCacheTest, AnErrorInTheTextIsNamedWhateverTheCacheHolds) {
  ReadThroughEngine();
  WriteFile(source_, R"({"objects": [{"name": "Queen",
    "name": "Twice"}]})");
  try {
    ReadThroughEngine();
    FAIL() << "no error";
  } catch (const ContentError& e) {
    EXPECT_EQ(std::string(e.what()), "scenes/Tiny.json: at 'objects[0].name': key 'name' is given twice");
  }
}

// Settings read at every start go through the cache too: a changed text, even one of the same
// size, is read anew, and an unchanged one gives what it gave before.
TEST_F(ParsedJsonCacheTest, SettingsReadAtStartFollowTheirText) {
  const fs::path contentRoot = folder_ / "content";
  fs::create_directories(contentRoot / "settings");
  const auto namesAtStart = [&](const std::string& text) {
    WriteFile(contentRoot / "settings" / "Layers.json", text);
    EngineOptions options = Options(folder_ / "cache");
    options.contentRoot = contentRoot;
    Engine engine(options);
    return std::pair(engine.layers().NameToLayer("Ants"), engine.layers().NameToLayer("Bees"));
  };
  EXPECT_EQ(namesAtStart(R"({"layers": ["Default", "Ants"]})"), std::pair(1, -1));
  EXPECT_TRUE(fs::exists(cache_.FileOf(contentRoot / "settings" / "Layers.json")));
  EXPECT_EQ(namesAtStart(R"({"layers": ["Default", "Ants"]})"), std::pair(1, -1));
  EXPECT_EQ(namesAtStart(R"({"layers": ["Default", "Bees"]})"), std::pair(-1, 1));
}

// A source's cache file is named by the hash of its path's normal form, so that every spelling of
// one path finds one file, and files written by earlier starts keep being found.
TEST_F(ParsedJsonCacheTest, NamesTheFileOfASourceByItsNormalPath) {
  const char* spellings[] = {"", "/", "a", "a/b.json", "/a/b.json", "a/b/", "a//b.json", "//a/b.json", "./a/b.json",
                             "a/./b.json", "a/.", "a/c/../b.json", "../a/b.json", "a/..", ".", "..", "a/.b/..c/b.json",
                             "a/b.json/", "a/b//"};
  for (const char* spelling : spellings) {
    const fs::path source(spelling);
    const fs::path expected = folder_ / "cache" / "content" /
                              fmt::format("{:016x}.cbor", CheckedFileHash(source.lexically_normal().string()));
    EXPECT_EQ(cache_.FileOf(source), expected) << spelling;
  }
}

// Every path ever read has its own cache file: past the kept count the oldest written go, down to
// three quarters of it; the file just written, and files being written by others, stay.
TEST_F(ParsedJsonCacheTest, AFullFolderLosesItsOldestFiles) {
  const ParsedJsonCache small(folder_ / "small", 8);
  const Json parsed = ParseContentJson(kText, "scenes/Tiny.json");
  const auto sourceOf = [&](int i) { return folder_ / ("Scene" + std::to_string(i) + ".json"); };
  const auto now = fs::file_time_type::clock::now();
  for (int i = 0; i < 8; ++i) {
    small.Write(sourceOf(i), kText, parsed);
    // Written in this order, an hour apart, whatever the clock's grain.
    fs::last_write_time(small.FileOf(sourceOf(i)), now - std::chrono::hours(10 - i));
  }
  const fs::path othersTemporary = small.FileOf(sourceOf(99)).string() + ".77.tmp";
  WriteFile(othersTemporary, "half written");
  fs::last_write_time(othersTemporary, now - std::chrono::hours(20));
  const auto held = [&] {
    std::vector<int> kept;
    for (int i = 0; i < 9; ++i) {
      if (small.Read(sourceOf(i), kText)) kept.push_back(i);
    }
    return kept;
  };
  EXPECT_EQ(held(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));  // at the kept count nothing goes

  small.Write(sourceOf(8), kText, parsed);
  EXPECT_EQ(held(), (std::vector<int>{3, 4, 5, 6, 7, 8}));
  EXPECT_TRUE(fs::exists(othersTemporary));
  // A file that went is parsed and kept again at its next read.
  small.Write(sourceOf(0), kText, parsed);
  EXPECT_TRUE(small.Read(sourceOf(0), kText));
}

}  // namespace
}  // namespace engine
