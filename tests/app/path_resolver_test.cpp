// Paths of the automation interface on a tiny scene built in code.
#include <gtest/gtest.h>

#include "app/path_resolver.h"
#include "platform/core/engine.h"
#include "tests/app/fake_widgets.h"

namespace hs::test {
namespace {

// Two empty component types that differ only in their type, so that "type:" paths have something
// to find.
class Marker : public Component {};
class Other : public Component {};

// Scene:  A { B, B { C }, Hidden(tag Enemy, hidden) { C } }
//         A { Foe(tag Enemy) { C }, M(Marker) }
//         Kept (kept across scenes) { C(Other) }
class appPaths : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.open_empty_scene("Test");
    a0 = &engine.create_object("A");
    b0 = &engine.create_object("B", a0);
    b1 = &engine.create_object("B", a0);
    b1c = &engine.create_object("C", b1);
    hidden = &engine.create_object("Hidden", a0);
    hidden->set_tag("Enemy");
    hidden_c = &engine.create_object("C", hidden);
    // Hiding the object leaves it in the tree. Together with its tag and its Marker, this shows
    // which forms of path pass over hidden objects and which do not.
    hidden->set_shown(false);
    hidden->add<Marker>();
    a1 = &engine.create_object("A");
    foe = &engine.create_object("Foe", a1);
    foe->set_tag("Enemy");
    foe_c = &engine.create_object("C", foe);
    marked = &engine.create_object("M", a1);
    marked->add<Marker>();
    kept = &engine.create_object("Kept");
    kept_c = &engine.create_object("C", kept);
    kept_c->add<Other>();
    engine.keep_across_scenes(*kept);
  }

  // For paths that must not give an error. A path that names nothing passes as well and returns
  // null, so callers compare the pointer themselves.
  Object* at(std::string_view path) const {
    Resolved r = resolver.resolve(path);
    EXPECT_EQ(r.error, "") << path;
    return r.object;
  }

  // Members are built in the order they are declared, so the engine has to stay above the resolver
  // that is given it.
  Engine engine;
  PathResolver resolver{engine, nullptr};
  Object *a0, *b0, *b1, *b1c, *hidden, *hidden_c, *a1, *foe, *foe_c, *marked, *kept, *kept_c;
};

TEST_F(appPaths, EveryFormNamesTheObjectItShould) {
  struct Case {
    const char* path;
    Object* want;
  };
  // #n counts objects of the same name under the same parent from 0, and a name without it means
  // #0. "tag:" passes over hidden objects, so it finds Foe although Hidden comes first, while
  // "type:" takes Hidden ahead of M.
  const Case cases[] = {
      {"A", a0},
      {"A#0", a0},
      {"A#1", a1},
      {"A/B", b0},
      {"A/B#1", b1},
      {"A/B#1/C", b1c},
      {"A/Hidden/C", hidden_c},  // plain paths reach hidden objects too
      {"A#1/Foe/C", foe_c},
      {"Kept/C", kept_c},  // a root kept across scenes is a root
      {"tag:Enemy", foe},  // the first *shown* object so tagged
      {"tag:Enemy/C", foe_c},
      {"type:Marker", hidden},  // the first component in scene order
      {"type:Other", kept_c},
  };
  for (const Case& c : cases) EXPECT_EQ(at(c.path), c.want) << c.path;
}

TEST_F(appPaths, PathsThatNameNothingResolveToNoObject) {
  // An index past the last match, a child given without its parent ("B"), a grandchild given as a
  // child ("A/C") and an unknown tag or type all give null without an error. The resolver here has
  // no widgets, so "text:" finds nothing either.
  for (const char* p : {"Z", "A#2", "A/B#2", "A/C", "B", "tag:Nobody", "tag:Enemy/Nope", "type:Gun",
                        "type:Marker/Nope", "text:PLAY"})
    EXPECT_EQ(at(p), nullptr) << p;
}

TEST_F(appPaths, PathOfAnObjectResolvesBackToIt) {
  // The list holds second siblings and an object that shares its name with others, where a path
  // without an index would lead back to the wrong one.
  for (Object* o : {a0, a1, b1, b1c, foe_c, kept_c}) {
    const std::string p = resolver.path_of(*o);
    EXPECT_EQ(at(p), o) << p;
  }
  EXPECT_EQ(resolver.path_of(*b1c), "A/B#1/C");
}

TEST_F(appPaths, TextFindsTheShownWidgetByItsOwnOrItsChildsTextIgnoringCase) {
  FakeWidgets widgets(engine);
  // A second resolver is needed because the one in the fixture was built without widgets.
  PathResolver r(engine, &widgets);
  Object& play = engine.create_object("Play", a1);
  Object& play_text = engine.create_object("Text", &play);
  widgets.mark(play);
  widgets.mark(play_text, "PLAY");
  widgets.mark(*b0, "Settings");
  widgets.mark(*hidden_c, "Hidden label");

  // The label sits on the child, but the match goes to the parent, which is the widget a click is
  // meant for.
  EXPECT_EQ(r.resolve("text:play").object, &play) << "the button, not its own text child";
  EXPECT_EQ(r.resolve("text:SETTINGS").object, b0);
  EXPECT_EQ(r.resolve("text:Hidden label").object, nullptr) << "hidden widgets are not found";

  // A second widget with the same label makes the path ambiguous.
  widgets.mark(*b1c, "play");
  // With two separate matches the resolver does not pick one. It returns no object and an error
  // that lists both paths, so a script can be made exact.
  Resolved both = r.resolve("text:Play");
  EXPECT_EQ(both.object, nullptr);
  EXPECT_NE(both.error.find("A#1/Play"), std::string::npos) << both.error;
  EXPECT_NE(both.error.find("A/B#1/C"), std::string::npos) << both.error;
}

TEST_F(appPaths, TextNeverNamesTheCanvasAndMatchesWhatAPlayerReads) {
  FakeWidgets widgets(engine);
  PathResolver r(engine, &widgets);
  // Canvas { Title "<color=#ffcc00>forest</color> · snow", Tab(button) "SNOW" { Text "Snow" } }
  Object& canvas = engine.create_object("Canvas");
  Object& title = engine.create_object("Title", &canvas);
  Object& tab = engine.create_object("Tab", &canvas);
  Object& tab_text = engine.create_object("Text", &tab);
  widgets.mark(canvas, std::nullopt, {}, std::nullopt);
  // The bytes C2 B7 are the middle dot in UTF-8. With the tags removed, the title reads as forest,
  // a dot and snow.
  widgets.mark(title, "<color=#ffcc00>forest</color> \xC2\xB7 <size=30>snow</size>", {}, std::nullopt);
  widgets.mark(tab, "SNOW");
  widgets.mark(tab_text, "Snow", {}, std::nullopt);

  EXPECT_EQ(r.resolve("text:forest \xC2\xB7 snow").object, &title) << "the text itself, not the canvas round it";
  // The title contains "snow" too but is no match, since the whole text is compared and not a part
  // of it. That leaves the button and its child, which count as one.
  Resolved snow = r.resolve("text:snow");
  EXPECT_EQ(snow.error, "") << "a button and its own label are one match";
  EXPECT_EQ(snow.object, &tab);
  EXPECT_EQ(r.resolve("text:<size=30>snow</size>").object, nullptr) << "tags are not what a player reads";
  EXPECT_EQ(readable_text("<b>bold</b> <color=#ff0000>red</color>"), "<b>bold</b> red")
      << "unknown tags stay, as they show on screen";
}

TEST_F(appPaths, DestroyedObjectsAreGone) {
  engine.destroy(*b0);
  // Indexes follow the living objects: with the first B gone, the second one becomes "A/B".
  EXPECT_EQ(at("A/B"), b1);
  engine.destroy(*foe);
  // Hidden still has the tag, but it is not shown, so it does not take the place of the destroyed
  // object.
  EXPECT_EQ(at("tag:Enemy"), nullptr);
}

}  // namespace
}  // namespace hs::test
