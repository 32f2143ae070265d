// Content files that players and mods may break: every one gives a clear
// error and nothing worse.
#include <gtest/gtest.h>

#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/json_text.h"
#include "platform/core/scene_file.h"
#include "tests/platform/core/content_dir.h"
#include "tests/platform/core/probe.h"

namespace hs::test {
namespace {

// Depth 2 gives [[]]. From depth 1 up the text is valid JSON, so a refusal can only come from the
// nesting limit.
std::string nested_arrays(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// A scene whose one root holds `depth` objects, each the only child of the last.
std::string nested_scene(size_t depth) {
  // The first loop leaves every object and its children array open, and the second closes them
  // innermost first. Depth 1 gives {"objects": [{"name": "n", "children": []}]}.
  std::string s = R"({"objects": [)";
  for (size_t i = 0; i < depth; ++i) s += R"({"name": "n", "children": [)";
  for (size_t i = 0; i < depth; ++i) s += "]}";
  return s + "]}";
}

TEST(JsonText, NumbersTooLargeForADoubleAreParseErrorsWithTheirPlace) {
  for (const char* number : {"1e400", "9e9999", "7588e2147483648", "-1e400"}) {
    // Starts as 1 so that the null check below proves the failed parse reset the output instead of
    // leaving it alone.
    nlohmann::json j = 1;
    const std::string e = parse_json(std::string("{\n  \"x\": ") + number + "}", j);
    EXPECT_NE(e.find("line 2"), std::string::npos) << e;
    EXPECT_NE(e.find(std::string("number ") + number + " is too large"), std::string::npos) << e;
    EXPECT_TRUE(j.is_null());
  }
  nlohmann::json j;
  // 1e308 is just under the largest double, about 1.8e308. The integer is 2^64, one past what 64
  // unsigned bits hold, and still has to be taken. -4.9e-324 is the smallest step away from zero.
  // The trailing comment must be accepted too.
  EXPECT_EQ(parse_json("[1e308, 18446744073709551616, -4.9e-324] // big but fine", j), "");
  EXPECT_EQ(j.size(), 3u);
}

TEST(JsonText, NestingIsCappedAtTheLimitItself) {
  nlohmann::json j;
  EXPECT_EQ(parse_json(nested_arrays(kMaxJsonDepth), j), "");
  // The limit itself passes and one level more fails, which pins the boundary. The million levels
  // show that a huge depth ends in the same plain error.
  for (size_t depth : {kMaxJsonDepth + 1, size_t(1000000)}) {
    const std::string e = parse_json(nested_arrays(depth), j);
    EXPECT_NE(e.find("nested deeper than 512 levels"), std::string::npos) << e.substr(0, 200);
  }
  // The 600 arrays sit under key b of the first element of a, so the error has to carry the path
  // a[0].b to the value that went too deep.
  EXPECT_NE(parse_json(R"({"a": [{"b": )" + nested_arrays(600) + "}]}", j).find("a[0].b"), std::string::npos);
}

TEST(JsonText, DuplicateKeysAreRefusedWhereAskedAndNamedByTheirPath) {
  const std::string text = R"({"steps": [{"wait": 1}, {"press": "a", "press": "b"}]})";
  nlohmann::json j;
  // The path names the object that holds the repeated key, here the second step, counted from 0;
  // the key itself follows in the message.
  EXPECT_EQ(parse_json(text, j, {.refuse_duplicate_keys = true}), "steps[1]: key \"press\" is given twice");
  ASSERT_EQ(parse_json(text, j), "");
  EXPECT_EQ(j["steps"][1]["press"], "b") << "without the rule the later value stands, as it always did";
  EXPECT_EQ(parse_json(R"({"a": {"k": 1}, "b": {"k": 2}})", j, {.refuse_duplicate_keys = true}), "")
      << "the same key in two objects is no duplicate";
}

TEST(JsonText, SyntaxErrorsKeepTheirLineAndColumn) {
  nlohmann::json j;
  const std::string e = parse_json("{\n\"a\": tru}", j);
  // Searching backwards from position 0 can match only at the start, so this asks that the message
  // begins with the place.
  EXPECT_EQ(e.rfind("parse error at line 2, column ", 0), 0u) << e;
  EXPECT_EQ(e.find("json.exception"), std::string::npos) << e;
}

TEST(JsonText, ReadingStopsAtTheSizeCap) {
  std::string out;
  std::istringstream small(std::string(1000, 'x'));
  // The cap is inclusive: 1000 bytes pass at a cap of 1000, and 1001 do not. The refused read must
  // also clear out, which still holds the 1000 characters of the first read.
  EXPECT_EQ(read_text(small, out, 1000), "");
  EXPECT_EQ(out.size(), 1000u);
  std::istringstream big(std::string(1001, 'x'));
  EXPECT_EQ(read_text(big, out, 1000), "is larger than 1000 bytes");
  EXPECT_TRUE(out.empty());
  // This device never reaches an end of file, so the call returns only because reading stops at
  // the cap.
  EXPECT_EQ(read_text_file("/dev/zero", out, size_t(1) << 20), "is larger than 1 MB");
  EXPECT_EQ(read_text_file("/nonexistent/file.json", out), "cannot be read");
}

// Gives each test a fresh engine whose content root is its own temporary folder, with Probe
// registered and an empty scene open.
class BadContent : public ::testing::Test {
 protected:
  void SetUp() override {
    // The journal is not part of the engine, so entries left by an earlier test are dropped here.
    take_journal();
    engine = std::make_unique<Engine>(EngineConfig{dir.root(), 1});
    register_class<Probe>(engine->classes());
    engine->open_empty_scene();
  }
  std::string load_scene(const std::string& text) {
    // Each call overwrites the same file but loads into the same active scene, so objects from
    // earlier successful loads stay. The result is the loader's error, empty on success.
    dir.write("scene.json", text);
    return SceneFileLoader::load(*engine, engine->active_scene(), dir.root() / "scene.json");
  }
  // Declared before the engine, so it is destroyed after it: the folder outlives the engine that
  // is rooted in it.
  ContentDir dir;
  std::unique_ptr<Engine> engine;
};

TEST_F(BadContent, OverflowingNumbersInEveryFileKindAreErrorsNamingTheFile) {
  std::string e = load_scene(R"({"objects": [{"name": "A", "position": [0, 1e400, 0]}]})");
  EXPECT_NE(e.find("scene.json: parse error at line 1, column"), std::string::npos) << e;
  EXPECT_TRUE(engine->active_scene().roots().empty());

  dir.write("templates/t.json", R"({"name": "T", "layer": 9e9999})");
  // Template loads report failure as a null pointer and keep the reason in last_template_error,
  // unlike the scene loader, which returns its error text.
  EXPECT_EQ(engine->load_template("templates/t.json"), nullptr);
  EXPECT_NE(engine->last_template_error().find("t.json: parse error at line 1"), std::string::npos) << engine->last_template_error();

  dir.write("scenes.json", R"({"scenes": [{"index": 7588e2147483648, "name": "A", "file": "a.json"}]})");
  e = engine->scene_table().load(dir.root() / "scenes.json");
  EXPECT_NE(e.find("scenes.json: parse error at line 1"), std::string::npos) << e;
}

TEST_F(BadContent, DeepObjectNestingIsRefusedButRealDepthsLoad) {
  // Each object costs two JSON levels, itself and its children array. With the outer object and
  // array, 200 objects make 402 levels, under the limit of 512; 50000 make 100002.
  EXPECT_EQ(load_scene(nested_scene(200)), "");
  EXPECT_EQ(engine->active_scene().roots().size(), 1u);
  const std::string e = load_scene(nested_scene(50000));
  EXPECT_NE(e.find("nested deeper than"), std::string::npos) << e.substr(0, 200);
  EXPECT_EQ(engine->active_scene().roots().size(), 1u) << "the failed file adds nothing";
}

TEST_F(BadContent, TemplatesThatNameThemselvesAreErrorsNotEndlessLoads) {
  dir.write("templates/self.json",
            R"({"name": "Self", "components": [{"type": "Probe", "target": {"template": "templates/self.json"}}]})");
  // A loop through two files: a names b, and b names a. The error has to spell out the whole
  // chain, ending on the name it began with.
  dir.write("templates/a.json", R"({"name": "A", "components": [{"type": "Probe", "target": {"template": "templates/b.json"}}]})");
  dir.write("templates/b.json", R"({"name": "B", "components": [{"type": "Probe", "target": {"template": "templates/a.json"}}]})");
  EXPECT_EQ(engine->load_template("templates/self.json"), nullptr);
  EXPECT_NE(engine->last_template_error().find("names itself"), std::string::npos) << engine->last_template_error();
  EXPECT_EQ(engine->load_template("templates/a.json"), nullptr);
  EXPECT_NE(engine->last_template_error().find("templates/a.json -> templates/b.json -> templates/a.json"),
            std::string::npos)
      << engine->last_template_error();
  // A template named twice along different branches is no loop.
  dir.write("templates/leaf.json", R"({"name": "Leaf"})");
  dir.write("templates/two.json", R"({"name": "Two", "components": [{"type": "Probe", "target": {"template": "templates/leaf.json"}},
    {"type": "Probe", "target": {"template": "templates/leaf.json"}}]})");
  EXPECT_NE(engine->load_template("templates/two.json"), nullptr) << engine->last_template_error();
}

}  // namespace
}  // namespace hs::test
