// Every shader body must validate as GLSL ES 3.00 (and desktop 3.30), so
// that the same files serve both targets.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/render/shader_sources.h"

// Writes generated shader texts to temporary files, hands them to an external glslangValidator
// process and reads its exit code, where 0 means the text compiled. The tests build each text from
// a source name, a target and a list of feature names, and walk through the feature combinations.
// The large variant tests collect their texts first and check them in one batch, falling back to
// single runs when the batch fails. Apart from the embedding test, they skip when the validator is
// not found. The environment declared here is passed on to the child process.
extern char** environ;

namespace hs {
namespace {

// Looks in three fixed directories, while the spawn below searches PATH, so a copy installed
// elsewhere leads to skipped tests.
bool have_validator() {
  for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"})
    if (access((std::string(dir) + "/glslangValidator").c_str(), X_OK) == 0) return true;
  return false;
}

// Runs glslangValidator with the arguments, its output discarded; returns
// its exit code, or -1 when it could not run.
int run_validator(std::vector<std::string> args) {
  std::vector<char*> argv{const_cast<char*>("glslangValidator")};
  // argv needs writable char pointers, so they point into this function's own copies of the
  // arguments, which outlive the spawn.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  // When the spawn fails, waitpid is not reached and this -1 stays; WIFEXITED is false for it on
  // Linux, so the result is -1. A validator killed by a signal gives -1 too.
  int status = -1;
  if (posix_spawnp(&pid, "glslangValidator", &actions, nullptr, argv.data(), environ) == 0) waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&actions);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs glslangValidator on the text as the given stage; returns its exit code.
int validate(const std::string& text, const std::string& stage, const std::string& tag) {
  // The process id keeps test processes that run side by side apart. Within one process a tag may
  // come back, since the file is removed before the next call.
  const auto file = std::filesystem::temp_directory_path() /
                    ("hs-shader-" + std::to_string(getpid()) + "-" + tag + "." + stage);
  // The unnamed stream is closed at the end of this statement, so the whole text is on disk before
  // the validator opens it.
  std::ofstream(file) << text;
  const int code = run_validator({"-S", stage, file.string()});
  std::filesystem::remove(file);
  return code;
}

// Takes what follows the last dot: "mesh.vert" gives "vert". Without a dot, npos + 1 wraps to 0
// and the whole name comes back.
std::string stage_of(std::string_view name) { return std::string(name.substr(name.rfind('.') + 1)); }

// Tag and stage together form the file name, so the pair must be unique within a batch or one text
// would overwrite another. v3es.vert and v3es.frag can share a tag because their stages differ.
struct ShaderCheck {
  std::string text;
  std::string stage;
  std::string tag;
};

// Validates many texts with one validator process, which compiles each file
// on its own (the stage by its name) and fails when any does; only then is
// each run alone, to say which. Returns each text's exit code, as
// validate() would.
std::vector<int> validate_all(const std::vector<ShaderCheck>& checks) {
  const auto dir = std::filesystem::temp_directory_path() / ("hs-shaders-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::vector<std::string> files;
  for (const ShaderCheck& c : checks) {
    files.push_back((dir / (c.tag + "." + c.stage)).string());
    std::ofstream(files.back()) << c.text;
  }
  const int code = run_validator(files);
  std::filesystem::remove_all(dir);
  std::vector<int> codes(checks.size(), 0);
  if (code == 0) return codes;
  // The batch's code does not say which text failed, and its files are gone by now, so validate()
  // writes each text again.
  for (size_t i = 0; i < checks.size(); ++i) codes[i] = validate(checks[i].text, checks[i].stage, checks[i].tag);
  return codes;
}

TEST(render_shaders, EveryShaderFileIsEmbedded) {
  std::set<std::string> files, embedded;
  for (auto& e : std::filesystem::directory_iterator(HS_RENDER_SHADER_DIR)) files.insert(e.path().filename().string());
  for (const ShaderSource& s : shader_sources()) {
    embedded.insert(std::string(s.name));
    EXPECT_FALSE(s.body.empty()) << s.name;
    // GLSL wants #version ahead of any other code, and shader_text() puts that line in for the
    // chosen target, so a body must not bring its own.
    EXPECT_EQ(s.body.find("#version"), std::string_view::npos) << s.name << " carries its own version line";
  }
  // Comparing whole sets catches both directions: a file that was not embedded, and an embedded
  // source whose file is gone.
  EXPECT_EQ(files, embedded);
  // Two empty sets would be equal, so a lower bound is needed as well.
  EXPECT_GE(embedded.size(), 10u);
}

TEST(render_shaders, EveryShaderValidatesAsEs300AndDesktop330) {
  if (!have_validator()) GTEST_SKIP() << "glslangValidator is not installed";
  for (const ShaderSource& s : shader_sources()) {
    const std::string stage = stage_of(s.name);
    const std::string es = shader_text(s.name, ShaderTarget::Es30);
    // With start position 0, rfind can match at the very beginning only, which makes this a prefix
    // test.
    ASSERT_EQ(es.rfind("#version 300 es\n", 0), 0u);
    EXPECT_EQ(validate(es, stage, "es"), 0) << s.name << " is not valid GLSL ES 3.00";
    EXPECT_EQ(validate(shader_text(s.name, ShaderTarget::DesktopGl33), stage, "gl"), 0)
        << s.name << " is not valid GLSL 3.30";
  }
  // Shaders that are also built with a feature defined.
  const std::pair<std::string_view, std::vector<std::string_view>> variants[] = {
      {"sky.frag", {"CUBE"}}, {"mesh.vert", {"CASTER"}}, {"mesh.vert", {"CASTER", "SKINNED"}}};
  for (const auto& [name, names] : variants) {
    const std::string stage = stage_of(name);
    EXPECT_EQ(validate(shader_text(name, ShaderTarget::Es30, names), stage, "es"), 0) << name << " with " << names[0];
    EXPECT_EQ(validate(shader_text(name, ShaderTarget::DesktopGl33, names), stage, "gl"), 0)
        << name << " with " << names[0];
  }
}

TEST(render_shaders, EveryMeshVariantValidatesAsEs300AndDesktop330) {
  if (!have_validator()) GTEST_SKIP() << "glslangValidator is not installed";
  std::vector<ShaderCheck> checks;
  std::vector<std::string> what;
  // f is a bit mask of features, so counting up visits the combinations. Each one adds four
  // checks: two shaders for two targets.
  for (uint32_t f = 0; f < kMeshFeatureVariants; ++f) {
    const auto names = mesh_feature_names(f);
    std::string label;
    for (auto n : names) label += std::string(n) + " ";
    // One name per set bit: f = 5, binary 101, must give two. A bit without a name would go
    // untested, its text being built without that feature.
    ASSERT_EQ(names.size(), size_t(__builtin_popcount(f))) << "every feature has a name";
    for (const char* shader : {"mesh.vert", "mesh.frag"}) {
      const std::string stage = stage_of(shader), tag = "v" + std::to_string(f);
      checks.push_back({shader_text(shader, ShaderTarget::Es30, names), stage, tag + "es"});
      what.push_back(std::string(shader) + " with " + label + "is not valid GLSL ES 3.00");
      checks.push_back({shader_text(shader, ShaderTarget::DesktopGl33, names), stage, tag + "gl"});
      what.push_back(std::string(shader) + " with " + label + "is not valid GLSL 3.30");
    }
  }
  const std::vector<int> codes = validate_all(checks);
  for (size_t i = 0; i < checks.size(); ++i) EXPECT_EQ(codes[i], 0) << what[i];
}

TEST(render_shaders, EveryScreenVariantValidatesAsEs300AndDesktop330) {
  if (!have_validator()) GTEST_SKIP() << "glslangValidator is not installed";
  std::vector<ShaderCheck> checks;
  std::vector<std::string> what;
  for (uint32_t f = 0; f < kScreenFeatureVariants; ++f) {
    const auto names = screen_feature_names(f);
    ASSERT_EQ(names.size(), size_t(__builtin_popcount(f))) << "every feature has a name";
    const std::string tag = "s" + std::to_string(f);
    checks.push_back({shader_text("screen.frag", ShaderTarget::Es30, names), "frag", tag + "es"});
    what.push_back("screen.frag variant " + std::to_string(f) + " is not valid GLSL ES 3.00");
    checks.push_back({shader_text("screen.frag", ShaderTarget::DesktopGl33, names), "frag", tag + "gl"});
    what.push_back("screen.frag variant " + std::to_string(f) + " is not valid GLSL 3.30");
  }
  const std::vector<int> codes = validate_all(checks);
  for (size_t i = 0; i < checks.size(); ++i) EXPECT_EQ(codes[i], 0) << what[i];
}

TEST(render_shaders, EveryEffectVariantValidatesAsEs300AndDesktop330) {
  if (!have_validator()) GTEST_SKIP() << "glslangValidator is not installed";
  std::vector<ShaderCheck> checks;
  std::vector<std::string> what;
  std::set<std::string> shapes;
  // Unlike the masks above, the shape is a plain number with a single name; fog is a flag or-ed
  // onto it that adds a second name.
  for (uint32_t shape = 0; shape < kEffectShapes; ++shape)
    for (uint32_t fog : {0u, uint32_t(kEffectFog)}) {
      const auto names = effect_feature_names(shape | fog);
      ASSERT_EQ(names.size(), fog ? 2u : 1u);
      shapes.insert(std::string(names[0]));
      const std::string tag = "e" + std::to_string(shape | fog);
      for (ShaderTarget target : {ShaderTarget::Es30, ShaderTarget::DesktopGl33}) {
        checks.push_back({shader_text("effect.frag", target, names), "frag", tag + (target == ShaderTarget::Es30 ? "es" : "gl")});
        what.push_back("effect.frag with " + std::string(names[0]) + (fog ? " FOG" : "") + " is not valid");
      }
    }
  // Each shape went in twice, with and without fog, and the set keeps one copy. Two shapes sharing
  // a name would leave it short.
  EXPECT_EQ(shapes.size(), size_t(kEffectShapes)) << "every shape has a name of its own";
  const std::vector<int> codes = validate_all(checks);
  for (size_t i = 0; i < checks.size(); ++i) EXPECT_EQ(codes[i], 0) << what[i];
}

TEST(render_shaders, TheValidatorCatchesDesktopOnlyCode) {
  if (!have_validator()) GTEST_SKIP() << "glslangValidator is not installed";
  // texture2D is gone from ES 3.00; a body that leans on it must fail there.
  const std::string body = "uniform sampler2D s; in vec2 uv; out vec4 c; void main() { c = texture2D(s, uv); }\n";
  // Shows that a bad text gives a nonzero code, without which the tests above could pass on
  // anything. The header is joined by hand because shader_text() finds its sources by name.
  EXPECT_NE(validate(std::string(shader_header(ShaderTarget::Es30)) + body, "frag", "bad"), 0);
}

}  // namespace
}  // namespace hs
