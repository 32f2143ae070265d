/*
 * Turns the generated animals, rifles and scenery into a list of content files held in memory,
 * each a path paired with its bytes. all_content walks the model lists in turn: meshes go through
 * model_text, while rifle and scenery objects are assembled as TemplateObject trees that to_json
 * flattens recursively and template_text wraps. The link between the files is by path or name, so
 * a template and the model it shows must use the same string. Vertex colours are stored as palette
 * coordinates, which ties the models to the palette images emitted first.
 */
#include "tools/modelgen/content_files.h"

#include <cctype>

#include "tools/modelgen/animal_templates.h"
#include "tools/modelgen/animals.h"
#include "tools/modelgen/palette.h"
#include "tools/modelgen/rifles.h"
#include "tools/modelgen/scenery.h"

namespace hs::modelgen {

// The bytes are exactly the characters of the text, with no terminating zero added.
ContentFile text_file(std::string path, const std::string& text) {
  return {std::move(path), std::vector<uint8_t>(text.begin(), text.end())};
}

// Fields are copied in after the type, so a field that is itself called "type" would replace the
// argument.
Json component(const std::string& type, Json fields) {
  Json c = {{"type", type}};
  for (auto it = fields.begin(); it != fields.end(); ++it) c[it.key()] = it.value();
  return c;
}

std::string template_text(const TemplateObject& o, const std::string& comment) {
  return json_text(Json{{"object", o.to_json()}}, comment);
}

// Returns the stored child rather than the argument, which has been moved from, so further edits
// must go through the returned reference.
TemplateObject& TemplateObject::add(TemplateObject child) {
  children.push_back(std::move(child));
  return children.back();
}

// Walks down one path segment per call: "Model/Bolt" matches a child "Model" here, then asks that
// child for "Bolt". The first child with a matching name decides the result, so a later sibling of
// the same name is not tried when the rest of the path fails. Names are case-sensitive and must
// not contain a slash.
TemplateObject* TemplateObject::find(const std::string& path) {
  const size_t slash = path.find('/');
  const std::string head = path.substr(0, slash);
  for (TemplateObject& c : children)
    if (c.name == head) return slash == std::string::npos ? &c : c.find(path.substr(slash + 1));
  return nullptr;
}

// Values at their defaults are left out: an empty tag, a shown object, a zero position or
// rotation, and empty lists. A reader has to take a missing key as that default.
Json TemplateObject::to_json() const {
  Json j = {{"name", name}};
  if (!tag.empty()) j["tag"] = tag;
  if (!shown) j["shown"] = false;
  if (length(position) > 0.0) j["position"] = v3(position);
  if (length(rotation) > 0.0) j["rotation"] = v3(rotation, 2);
  if (!components.empty()) j["components"] = components;
  if (!children.empty()) {
    Json c = Json::array();
    for (const TemplateObject& o : children) c.push_back(o.to_json());
    j["children"] = c;
  }
  return j;
}

// Needs a distance for each level, and a colour and a bone entry for each vertex. The bone entries
// are read even when the bone list is empty; they are then just not written.
std::string model_text(const std::vector<std::string>& bones, const std::vector<Mesh>& lods,
                       const std::vector<double>& distances) {
  Json j = {{"format", "huntscope-model"}, {"version", 1}};
  if (!bones.empty()) j["bones"] = bones;
  Json levels = Json::array();
  for (size_t l = 0; l < lods.size(); ++l) {
    const Mesh& m = lods[l];
    Json positions = Json::array(), uvs = Json::array(), bone = Json::array(), indices = Json::array();
    // Vertices are not shared between faces: index i simply names vertex i, so a mesh of 300
    // vertices gets the indices 0 to 299. This lets neighbouring faces keep their own flat
    // colours.
    for (size_t i = 0; i < m.positions.size(); ++i) {
      positions.push_back(rounded(m.positions[i].x, 4));
      positions.push_back(rounded(m.positions[i].y, 4));
      positions.push_back(rounded(m.positions[i].z, 4));
      // The colour becomes a horizontal position in the palette with a fixed vertical one, so
      // another palette image laid out alike recolours the model without touching its mesh.
      uvs.push_back(rounded(palette_u(m.colours[i]), 5));
      uvs.push_back(kPaletteV);
      bone.push_back(m.bones[i]);
      indices.push_back(i);
    }
    Json level = {{"distance", distances[l]}, {"positions", positions}, {"uvs", uvs}};
    if (!bones.empty()) level["bones"] = bone;
    level["indices"] = indices;
    levels.push_back(level);
  }
  j["lods"] = levels;
  return json_text(j);
}

std::vector<ContentFile> all_content() {
  std::vector<ContentFile> files;
  files.push_back({"models/palette.png", palette_png()});
  files.push_back(text_file("materials/palette.json",
                            json_text(Json({{"color", {1, 1, 1, 1}}, {"texture", "models/palette.png"}}),
                                      "Generated models: flat colours from the shared palette.")));
  // For "snow" this writes models/palette_snow.png and materials/palette_snow.json, the second
  // pointing at the first.
  for (const char* env : {"snow", "desert"}) {
    const std::string png = std::string("models/palette_") + env + ".png";
    files.push_back({png, palette_png(environment_palette(env))});
    files.push_back(text_file(std::string("materials/palette_") + env + ".json",
                              json_text(Json({{"color", {1, 1, 1, 1}}, {"texture", png}}),
                                        std::string("Generated scenery in the ") + env +
                                            " colours of the palette.")));
  }
  files.push_back(text_file(
      "materials/animal_infrared.json",
      json_text(Json({{"color", {1.0, 0.1, 0.04, 1}}, {"emission", {1.0, 0.08, 0.02}}, {"unlit", true}}),
                "The infrared look of an animal: a red-hot silhouette, unlit, that the thermal view's heat key "
                "turns white-hot on any ground.")));
  files.push_back(text_file(
      "materials/animal_nightvision.json",
      json_text(Json({{"color", {0.72, 1.0, 0.62, 1}}, {"emission", {0.5, 1.0, 0.4}}, {"unlit", true}}),
                "The second infrared look: a bright green silhouette, unlit.")));
  files.push_back(text_file("materials/organ_marker.json",
                            json_text(Json({{"color", {1.0, 0.12, 0.08, 1}}, {"unlit", true}}),
                                      "An organ's marker, bright red so it reads through the scope.")));

  for (const AnimalModel& a : all_animals()) {
    std::vector<std::string> bones;
    // Keeps the skeleton's own order, because vertices refer to bones by number.
    for (const Bone& b : a.skeleton.bones()) bones.push_back(b.name);
    files.push_back(text_file("models/" + a.file + ".model.json", model_text(bones, a.lods, a.distances)));
    // The dead pose is baked into the vertices of each level, giving a second model with the same
    // bone names and switching distances as the living one.
    std::vector<Mesh> dead;
    for (const Mesh& m : a.lods) dead.push_back(a.skeleton.posed(m, a.dead));
    files.push_back(text_file("models/" + a.file + "_dead.model.json", model_text(bones, dead, a.distances)));
    // The loop variable is a non-const reference so that each file's bytes can be moved out of the
    // temporary list instead of copied.
    for (ContentFile& f : animal_template_files(a)) files.push_back(std::move(f));
    files.push_back(text_file("animations/" + a.file + ".clips.json",
                              json_text(a.clips, a.name + "'s clips, made by tools/modelgen.")));
  }
  for (const RifleModel& r : all_rifles()) {
    const std::string stem = "models/rifle_" + std::to_string(r.index);
    files.push_back(text_file(stem + ".model.json", model_text({}, r.body, r.distances)));
    TemplateObject top;
    top.name = r.name;
    top.components.push_back(component(
        "ClipPlayer", {{"clips", Json::array({"animations/rifle.clips.json"})}, {"clip", "Idle"}}));
    TemplateObject body;
    body.name = "Model";
    body.components.push_back(component("MeshVisual", {{"shape", "model"}, {"model", stem + ".model.json"}, {"material", "palette"}}));
    for (const RiflePart& p : r.parts) {
      TemplateObject part;
      part.name = p.name;
      part.position = p.position;
      // A part without meshes still becomes a named child at its position, but gets no visual and
      // no model file.
      if (!p.lods.empty()) {
        std::string file = stem + "_";
        // A part "Bolt" of rifle 3 goes to models/rifle_3_bolt.model.json. Part names within a
        // rifle must therefore differ by more than case. The cast matters because tolower is
        // undefined for negative char values.
        for (char c : p.name) file += char(std::tolower(static_cast<unsigned char>(c)));
        file += ".model.json";
        files.push_back(text_file(file, model_text({}, p.lods, r.distances)));
        part.components.push_back(component("MeshVisual", {{"shape", "model"}, {"model", file}, {"material", "palette"}}));
      }
      body.add(std::move(part));
    }
    // Comes after the loop because the body is moved from here; parts have to be in it by then.
    top.add(std::move(body));
    files.push_back(text_file("templates/rifles/rifle_" + std::to_string(r.index) + ".json",
                              template_text(top, "Rifle " + std::to_string(r.index) + ", made by tools/modelgen.")));
  }
  for (const SceneryModel& s : all_scenery()) {
    const std::string model = "models/" + s.file + ".model.json";
    files.push_back(text_file(model, model_text({}, s.lods, s.distances)));
    TemplateObject o;
    o.name = s.name;
    o.components.push_back(component("MeshVisual", {{"shape", "model"}, {"model", model}, {"material", "palette"}}));
    // A positive trunk radius selects a capsule around the trunk alone, so the crown does not
    // collide. Its centre sits at half the height: a trunk 6 high is centred at y = 3, standing on
    // the object's origin.
    if (s.trunk_radius > 0.0) {
      o.components.push_back(component("CollisionCapsule", {{"radius", rounded(s.trunk_radius, 3)},
                                                            {"height", rounded(s.trunk_height, 3)},
                                                            {"center", vec3(0, s.trunk_height / 2, 0, 3)}}));
    } else {
      // Without a trunk the last detail level doubles as the collision shape, so the level list
      // must not be empty. Its indices count straight up, as in model_text.
      const Mesh& coarse = s.lods.back();
      Json vertices = Json::array(), indices = Json::array();
      for (size_t i = 0; i < coarse.positions.size(); ++i) {
        vertices.push_back(vec3(coarse.positions[i].x, coarse.positions[i].y, coarse.positions[i].z, 3));
        indices.push_back(i);
      }
      o.components.push_back(component("CollisionMesh", {{"vertices", vertices}, {"indices", indices}}));
    }
    files.push_back(text_file("templates/scenery/" + s.file + ".json",
                              template_text(o, s.name + ", made by tools/modelgen.")));
  }
  // Ground cover gets model files but no template, and so no collider.
  for (const SceneryModel& s : ground_cover())
    files.push_back(text_file("models/" + s.file + ".model.json", model_text({}, s.lods, s.distances)));
  return files;
}

}  // namespace hs::modelgen
