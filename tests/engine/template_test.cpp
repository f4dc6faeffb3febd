/*
 * Loads scenes and prefabs from fixture folders and checks the objects they produce: references,
 * event bindings, layout and sprites, and the reports given for broken templates. A test first
 * points the resource root at its own fixture folder, since later lookups start from there. The
 * root and the caches are shared by the whole process, so teardown resets them. Problems arrive as
 * strings in a caller's vector, and the tests look for telling fragments rather than whole
 * messages.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "engine/app/sample.h"
#include "engine/assets/prefab.h"
#include "engine/assets/resources.h"
#include "engine/core/registry.h"
#include "engine/ui/events.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine_fixture.h"

using namespace eng;

namespace {
class TemplateTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    log::setQuiet(true);
  }
  void TearDown() override {
    log::setQuiet(false);
    res::setRoot("content");
    // Nothing loaded under this test's root may stay cached for the next test.
    prefab::clearCache();
    res::clearCache();
    EngineTest::TearDown();
  }
  // Both fragments must occur in the same problem; two entries holding one each do not count.
  static bool mentions(const std::vector<std::string>& problems, const std::string& a, const std::string& b) {
    return std::any_of(problems.begin(), problems.end(),
                       [&](const std::string& p) { return p.find(a) != std::string::npos && p.find(b) != std::string::npos; });
  }
};
}  // namespace

TEST_F(TemplateTest, SceneBindsFieldsReferencesAndEvents) {
  res::setRoot(std::string(ESCAPE_SOURCE_DIR) + "/tests/fixtures/engine_sample");
  std::vector<std::string> problems;
  ASSERT_TRUE(prefab::loadScene("Scenes/Main", &problems));
  // front() is evaluated only when the expectation fails, and then the vector is not empty.
  EXPECT_TRUE(problems.empty()) << problems.front();
  GameObject* root = GameObject::findInScene("UIRoot");
  ASSERT_NE(root, nullptr);
  auto* board = root->getComponent<SampleBoard>();
  ASSERT_NE(board, nullptr);
  // Compares pointers, so a different Text with the same content would not pass.
  EXPECT_EQ(board->m_Label, root->find("Board/Label")->getComponent<Text>()) << "a reference by path inside the template";
  auto* img = root->find("Star")->getComponent<Image>();
  ASSERT_TRUE(img->sprite());
  EXPECT_EQ(img->sprite()->width, 128) << "an SVG's native size";
  EXPECT_EQ(root->find("Checker")->getComponent<Image>()->sprite()->width, 64) << "a PNG";
  auto* eb = root->find("AddFive")->getComponent<EventBindings>();
  ASSERT_NE(eb, nullptr);
  ASSERT_EQ(eb->bindings.size(), 1u);
  // Fires the binding directly, so no pointer input or hit testing is involved.
  eb->fire(EventKind::Click);
  EXPECT_EQ(board->m_Count, 5) << "the bound handler ran with its int argument";
  EXPECT_EQ(root->find("Texts/Lang3")->getComponent<Text>()->text(), "Русский: Привет, мир");
}

TEST_F(TemplateTest, InstantiateKeepsLocalLayoutAndCanStayInactive) {
  res::setRoot(std::string(ESCAPE_SOURCE_DIR) + "/tests/fixtures/templates");
  GameObject* parent = GameObject::create("Parent");
  // The parent sits away from the origin so that the two behaviours differ: a child holding its
  // world position would not read (10, 20) locally.
  parent->rect()->setAnchoredPosition({500, 300});
  GameObject* a = prefab::instantiate("Prefabs/Inactive", parent);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->parent(), parent);
  EXPECT_FALSE(a->activeSelf()) << "stored inactive";
  EXPECT_EQ(a->rect()->anchoredPosition(), (Vec2{10, 20})) << "its own local layout, not a world position";
  EXPECT_EQ(prefab::instantiate("Prefabs/NotThere", parent), nullptr);
}

TEST_F(TemplateTest, BrokenTemplateReportsFileAndPathAndStillLoads) {
  res::setRoot(std::string(ESCAPE_SOURCE_DIR) + "/tests/fixtures/broken");
  std::vector<std::string> problems;
  GameObject* g = prefab::instantiate("Prefabs/Bad", nullptr, &problems);
  // Unknown types, fields and methods, missing sprites and wrong value kinds are reported while
  // the rest is still built. Unresolved references are stricter, as the next test shows.
  ASSERT_NE(g, nullptr) << "what can be built is built";
  EXPECT_NE(g->find("Btn"), nullptr);
  EXPECT_TRUE(mentions(problems, "Prefabs/Bad", "unknown component type 'NoSuchType'"));
  EXPECT_TRUE(mentions(problems, "Bad/Img", "sprite 'Sprites/missing' not found"));
  EXPECT_TRUE(mentions(problems, "Bad/Img", "unknown field 'colour'"));
  EXPECT_TRUE(mentions(problems, "Bad/Btn", "unknown method 'SampleBoard.Btn_Nope'"));
  EXPECT_TRUE(mentions(problems, "m_Count", "expected an integer"));
  // checkAll() is given no names and finds the templates itself, including one whose JSON is cut
  // off.
  auto all = prefab::checkAll();
  EXPECT_TRUE(mentions(all, "Prefabs/Truncated", "not a valid JSON object"));
  EXPECT_TRUE(mentions(all, "Prefabs/Bad", "NoSuchType"));
  EXPECT_TRUE(mentions(all, "Prefabs/BadRef", "BadRef/Board SampleBoard.m_Label: no object at path 'BadRef/Label'"));
}

// A reference that does not resolve (a typo in a path, or an object without
// the field's component) refuses the whole template: no script may run on it.
TEST_F(TemplateTest, UnresolvedReferenceRefusesTheTemplate) {
  res::setRoot(std::string(ESCAPE_SOURCE_DIR) + "/tests/fixtures/broken");
  std::vector<std::string> problems;
  EXPECT_EQ(prefab::instantiate("Prefabs/BadRef", nullptr, &problems), nullptr);
  EXPECT_TRUE(mentions(problems, "Prefabs/BadRef: BadRef/Board SampleBoard.m_Label", "no object at path 'BadRef/Label'"));
  // The usual slip, a path written from the root's own name: the message says what paths are relative to.
  EXPECT_TRUE(mentions(problems, "BadRef/Label", "relative to the template's root object 'BadRef'; drop the leading 'BadRef/'"));
  // The second fault is reported as well, so checking goes on after the first unresolved
  // reference. Here the path finds an object, but one lacking the needed component.
  EXPECT_TRUE(mentions(problems, "Prefabs/BadRef: BadRef/Board2 SampleBoard.m_Label", "object 'Img' has no component of the field's type"));
  EXPECT_TRUE(mentions(problems, "Prefabs/BadRef", "refused"));
  // Destruction is deferred, so pending objects must be flushed before the registry is searched.
  GameObject::flushDestroyed();
  EXPECT_EQ(Registry::firstOfType("SampleBoard", true), nullptr) << "nothing of the refused template is left in the scene";
}

TEST_F(TemplateTest, ResourceLookupByPathWithoutExtension) {
  res::setRoot(std::string(ESCAPE_SOURCE_DIR) + "/tests/fixtures/engine_sample");
  EXPECT_NE(res::sprite("Sprites/star"), nullptr);
  EXPECT_EQ(res::sprite("Sprites/none"), nullptr);
  // The path leads back to a sprite that exists, so a null result means the climb itself was
  // refused.
  EXPECT_EQ(res::sprite("../engine_sample/Sprites/star"), nullptr) << "no climbing out of the root";
  EXPECT_TRUE(res::loadText("Scenes/Main").has_value());
  auto files = res::listFolder("Sprites", {".svg", ".png"});
  ASSERT_EQ(files.size(), 3u);
  EXPECT_NE(files[0].find("button.svg"), std::string::npos) << "sorted by file name";
  {
    auto held = res::sprite("Sprites/star");
    // The returned reference is dropped at once, leaving this sprite to the cache alone, while
    // held still keeps the star in use.
    res::sprite("Sprites/button");
    res::unloadUnused();
    EXPECT_EQ(res::cachedSprites(), 1u) << "only the sprite still referenced stays cached";
  }
  // held ended with its scope, so the star can go now as well.
  res::unloadUnused();
  EXPECT_EQ(res::cachedSprites(), 0u);
}
