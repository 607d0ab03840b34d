// Each shipped object template copied from its record gives what writing the template out and
// building the written tree gives: the same objects, poses, components and field values, with
// references inside the tree pointing into the copy.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/Registration.h"
#include "engine/content/Content.h"
#include "engine/content/RecordedTree.h"
#include "engine/content/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/testing/EngineFixture.h"

namespace {

// The names of the shipped object templates ("Ants/WorkerSlot"), read when the test runs.
std::vector<std::string> ShippedTemplateNames() {
  const std::filesystem::path resources = std::filesystem::path(ANTCOLONY_TEST_CONTENT_DIR) / "resources";
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(resources)) {
    if (entry.path().extension() != ".json") continue;
    const std::filesystem::path relative = std::filesystem::relative(entry.path(), resources);
    names.push_back((relative.parent_path() / relative.stem()).generic_string());
  }
  return names;
}

class ShippedTemplateCopyTest : public engine::testing::EngineFixture {
 protected:
  ShippedTemplateCopyTest() : EngineFixture(ANTCOLONY_TEST_CONTENT_DIR) { app::RegisterGameTypes(); }

  static engine::Json Written(const engine::GameObject& root) { return engine::ContentWriter().WriteTree(root); }
  void Drop(engine::GameObject& root) { engine().lifecycle().DiscardUnplaced(root); }
};

TEST_F(ShippedTemplateCopyTest, EachCopyFromItsRecordEqualsTheCopyBuiltFromItsWrittenTree) {
  int templates = 0;
  for (const std::string& name : ShippedTemplateNames()) {
    const engine::GameObject* original = engine().resources().LoadTemplate(name);
    if (!original) continue;  // a settings asset
    SCOPED_TRACE(name);
    ++templates;
    // Written once before either copy: reading a rect's anchored position places its transform,
    // so the first write or record of a template leaves it placed for the next one.
    Written(*original);
    engine::GameObject* throughJson =
        engine::ContentReader("through JSON").BuildAll(engine::Json::array({Written(*original)})).front();
    engine::GameObject* fromRecord = engine::ContentReader("from the record").BuildCopy(engine::RecordedTree(*original));
    const engine::Json expected = Written(*throughJson);
    const engine::Json actual = Written(*fromRecord);
    EXPECT_EQ(actual, expected) << engine::Json::diff(expected, actual).dump(1);
    Drop(*throughJson);
    Drop(*fromRecord);
  }
  EXPECT_GT(templates, 20);
}

}  // namespace
