// Everything the model generator writes, as files under the content root:
// the palette, the models, the animal and dead-body templates, the clips
// and the materials. The template writer builds plain object trees, so a
// later change can add components to named objects before they are written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/modelgen/json_text.h"
#include "tools/modelgen/mesh_builder.h"

namespace hs::modelgen {

struct ContentFile {
  std::string path;  // relative to the content root
  std::vector<uint8_t> bytes;
};

// An object of a template file.
struct TemplateObject {
  std::string name;
  std::string tag;
  bool shown = true;
  V3 position, rotation;
  Json components = Json::array();
  std::vector<TemplateObject> children;

  TemplateObject& add(TemplateObject child);
  // The object at a path below this one ("Root/Spine"); null when none.
  TemplateObject* find(const std::string& path);
  Json to_json() const;
};

// A model file: bone names (empty for a rigid model) and one mesh per
// detail level with the distance it starts at.
std::string model_text(const std::vector<std::string>& bones, const std::vector<Mesh>& lods,
                       const std::vector<double>& distances);

// Helpers the writers share.
ContentFile text_file(std::string path, const std::string& text);
Json component(const std::string& type, Json fields = Json::object());
std::string template_text(const TemplateObject& o, const std::string& comment);

std::vector<ContentFile> all_content();

}  // namespace hs::modelgen
