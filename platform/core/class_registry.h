// The class registry: what each component class offers to content.
//
// A class describes itself once in a static `describe(ClassBuilder<T>&)`:
// its authored fields (which scene and template files set) and its named
// operations (which buttons, animation events, delayed calls, messages and
// scripts reach by name). `class_info<T>()` builds that description on first
// use; `register_class<T>()` also makes the class known by name to the
// scene loader. The class name is the C++ name without namespaces unless
// the class sets `kClassName`.
//
//   static void describe(ClassBuilder<LoadingPanel>& c) {
//     c.field("GunsObject", &LoadingPanel::GunsObject);
//     c.operation("off", &LoadingPanel::off);
//   }
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include "platform/core/component.h"
#include "platform/core/field_value.h"
#include "platform/core/handle.h"
#include "platform/core/sequence.h"
#include "platform/core/value.h"

namespace hs {

class Object;

// What a field reader may ask of the loader that feeds it.
class FieldReader {
 public:
  virtual ~FieldReader() = default;
  // Resolves a reference ("Path/To/Object", null, or {"template": "file"})
  // once every object of the file exists. `set` returns an error text, or
  // an empty string when the target fits.
  virtual void defer_reference(const FieldValue& v, std::function<std::string(Object*)> set) = 0;
  virtual const std::filesystem::path& content_root() const = 0;
};

// Maps handles of an original subtree to those of its copy.
struct RefRemap {
  std::function<HandleTable::Id(HandleTable::Id)> map;
};

// Reads one field value from JSON; returns an error text or "".
// Other modules add types by specialising FieldCodec. A codec may also
// `show` a value as JSON text (what a test or a state dump reads); fields
// whose codec does not are shown as unavailable.
template <class M, class Enable = void>
struct FieldCodec;

// JSON text of values, for codecs' `show`.
std::string json_text(double v);
std::string json_text(float v);
std::string json_text(std::string_view v);
// The object's path, or null.
std::string json_path_of(const Object* o);
std::string json_path_of(const Component* c);

template <class M>
struct FieldCodec<M, std::enable_if_t<std::is_same_v<M, bool>>> {
  static std::string read(const FieldValue& j, M& out, FieldReader&) {
    if (!j.is_bool()) return "expected true or false, found " + j.type_name();
    out = j.as_bool();
    return {};
  }
  static std::string show(const M& v) { return v ? "true" : "false"; }
  static void remap(M&, const RefRemap&) {}
};

template <class M>
struct FieldCodec<M, std::enable_if_t<(std::is_integral_v<M> && !std::is_same_v<M, bool>) || std::is_enum_v<M>>> {
  static std::string read(const FieldValue& j, M& out, FieldReader&) {
    if (!j.is_integer()) return "expected a whole number, found " + j.type_name();
    out = static_cast<M>(j.as_int());
    return {};
  }
  static std::string show(const M& v) { return std::to_string(static_cast<long long>(v)); }
  static void remap(M&, const RefRemap&) {}
};

template <class M>
struct FieldCodec<M, std::enable_if_t<std::is_floating_point_v<M>>> {
  static std::string read(const FieldValue& j, M& out, FieldReader&) {
    if (!j.is_number()) return "expected a number, found " + j.type_name();
    out = static_cast<M>(j.as_double());
    return {};
  }
  static std::string show(const M& v) { return json_text(v); }
  static void remap(M&, const RefRemap&) {}
};

template <>
struct FieldCodec<std::string> {
  static std::string read(const FieldValue& j, std::string& out, FieldReader&) {
    if (!j.is_string()) return "expected a string, found " + j.type_name();
    out = j.as_string();
    return {};
  }
  static std::string show(const std::string& v) { return json_text(std::string_view(v)); }
  static void remap(std::string&, const RefRemap&) {}
};

template <int N>
struct FieldCodec<glm::vec<N, float, glm::defaultp>> {
  static std::string read(const FieldValue& j, glm::vec<N, float, glm::defaultp>& out, FieldReader&) {
    if (!j.is_array() || j.size() != N) return "expected an array of " + std::to_string(N) + " numbers";
    for (int i = 0; i < N; ++i) {
      if (!j[i].is_number()) return "expected an array of " + std::to_string(N) + " numbers";
      out[i] = static_cast<float>(j[i].as_double());
    }
    return {};
  }
  static std::string show(const glm::vec<N, float, glm::defaultp>& v) {
    std::string out = "[";
    for (int i = 0; i < N; ++i) out += (i ? "," : "") + json_text(v[i]);
    return out + "]";
  }
  static void remap(glm::vec<N, float, glm::defaultp>&, const RefRemap&) {}
};

// Rotations are authored as euler degrees [x, y, z].
template <>
struct FieldCodec<glm::quat> {
  static std::string read(const FieldValue& j, glm::quat& out, FieldReader& r);
  static std::string show(const glm::quat& q);  // euler degrees
  static void remap(glm::quat&, const RefRemap&) {}
};

// A handle to o; defined where Object is complete.
Ref<Object> object_ref(Object* o);

template <>
struct FieldCodec<Ref<Object>> {
  static std::string read(const FieldValue& j, Ref<Object>& out, FieldReader& r) {
    r.defer_reference(j, [&out](Object* o) {
      out = object_ref(o);
      return std::string();
    });
    return {};
  }
  static std::string show(const Ref<Object>& ref) { return json_path_of(ref.get()); }
  static void remap(Ref<Object>& ref, const RefRemap& m) { ref = Ref<Object>::from_id(m.map(ref.id())); }
};

std::string missing_component_error(const Object& o, std::string_view class_name);
std::string class_name_of(const std::type_info& t);

template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static std::string read(const FieldValue& j, Ref<T>& out, FieldReader& r);
  static std::string show(const Ref<T>& ref) { return json_path_of(static_cast<const Component*>(ref.get())); }
  static void remap(Ref<T>& ref, const RefRemap& m) { ref = Ref<T>::from_id(m.map(ref.id())); }
};

template <class E>
struct FieldCodec<std::vector<E>> {
  static std::string read(const FieldValue& j, std::vector<E>& out, FieldReader& r) {
    if (!j.is_array()) return "expected an array, found " + j.type_name();
    out.clear();
    out.resize(j.size());  // sized up front: deferred references keep element addresses
    for (size_t i = 0; i < j.size(); ++i) {
      std::string err = FieldCodec<E>::read(j[i], out[i], r);
      if (!err.empty()) return "element " + std::to_string(i) + ": " + err;
    }
    return {};
  }
  static std::string show(const std::vector<E>& v)
    requires requires(const E& e) { FieldCodec<E>::show(e); }
  {
    std::string out = "[";
    for (size_t i = 0; i < v.size(); ++i) out += (i ? "," : "") + FieldCodec<E>::show(v[i]);
    return out + "]";
  }
  static void remap(std::vector<E>& v, const RefRemap& m) {
    for (auto& e : v) FieldCodec<E>::remap(e, m);
  }
};

struct FieldInfo {
  std::string name;
  std::function<std::string(Component&, const FieldValue&, FieldReader&)> read;
  std::function<void(Component&, const RefRemap&)> remap;
  // The value as JSON text; empty when its type cannot be shown.
  std::function<std::string(const Component&)> show;
};

struct OperationInfo {
  std::string name;
  std::function<void(Component&, const Value&)> invoke;
};

struct ClassInfo {
  std::string name;
  int order = 0;  // lower creates first within one load
  uint32_t hook_mask = 0;
  std::function<std::unique_ptr<Component>()> make;  // empty: not creatable from content
  std::function<std::unique_ptr<Component>(const Component&)> clone;
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;

  const FieldInfo* field(std::string_view n) const;
  const OperationInfo* operation(std::string_view n) const;
};

template <class T>
class ClassBuilder {
 public:
  explicit ClassBuilder(ClassInfo& info) : info_(info) {}

  ClassBuilder& name(std::string n) {
    info_.name = std::move(n);
    return *this;
  }
  // Creation order within a load; lower first. For classes whose creation
  // reads another class's single instance.
  ClassBuilder& order(int o) {
    info_.order = o;
    return *this;
  }
  template <class M, class C>
    requires std::is_base_of_v<C, T>
  ClassBuilder& field(std::string n, M C::*member) {
    info_.fields.push_back(FieldInfo{
        std::move(n),
        [member](Component& c, const FieldValue& j, FieldReader& r) {
          return FieldCodec<M>::read(j, static_cast<T&>(c).*member, r);
        },
        [member](Component& c, const RefRemap& m) { FieldCodec<M>::remap(static_cast<T&>(c).*member, m); },
        nullptr});
    if constexpr (requires(const M& m) { FieldCodec<M>::show(m); })
      info_.fields.back().show = [member](const Component& c) {
        return FieldCodec<M>::show(static_cast<const T&>(c).*member);
      };
    return *this;
  }
  template <class C>
    requires std::is_base_of_v<C, T>
  ClassBuilder& operation(std::string n, void (C::*fn)()) {
    info_.operations.push_back({std::move(n), [fn](Component& c, const Value&) { (static_cast<T&>(c).*fn)(); }});
    return *this;
  }
  template <class C, class A>
    requires std::is_base_of_v<C, T>
  ClassBuilder& operation(std::string n, void (C::*fn)(A)) {
    info_.operations.push_back({std::move(n), [fn](Component& c, const Value& v) {
                                  (static_cast<T&>(c).*fn)(convert<std::remove_cvref_t<A>>(v));
                                }});
    return *this;
  }
  // A named routine: reaching it by name starts it as a timed sequence.
  template <class C>
    requires std::is_base_of_v<C, T>
  ClassBuilder& operation(std::string n, Sequence (C::*fn)()) {
    info_.operations.push_back({std::move(n), [fn](Component& c, const Value&) {
                                  c.start_sequence((static_cast<T&>(c).*fn)());
                                }});
    return *this;
  }
  // Takes over the fields and operations a base class describes.
  template <class B>
    requires std::is_base_of_v<B, T>
  ClassBuilder& inherit() {
    ClassInfo base;
    ClassBuilder<B> b(base);
    B::describe(b);
    for (auto& f : base.fields) info_.fields.push_back(std::move(f));
    for (auto& o : base.operations) info_.operations.push_back(std::move(o));
    return *this;
  }

 private:
  template <class A>
  static A convert(const Value& v) {
    if constexpr (std::is_same_v<A, bool>) return v.as_bool();
    else if constexpr (std::is_integral_v<A> || std::is_enum_v<A>) return static_cast<A>(v.as_int());
    else if constexpr (std::is_floating_point_v<A>) return static_cast<A>(v.as_double());
    else if constexpr (std::is_same_v<A, std::string>) return v.as_string();
    else if constexpr (std::is_same_v<A, Value>) return v;
    else static_assert(sizeof(A) == 0, "operation argument must be bool, int, float, string or Value");
  }
  ClassInfo& info_;
};

namespace detail {
template <class T>
concept Describes = requires(ClassBuilder<T>& b) { T::describe(b); };
template <class T>
concept NamesItself = requires { T::kClassName; };
}  // namespace detail

template <class T>
ClassInfo build_class_info() {
  ClassInfo info;
  if constexpr (detail::NamesItself<T>) info.name = T::kClassName;
  else info.name = class_name_of(typeid(T));
  info.hook_mask = hook_mask_of<T>();
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
    info.make = [] { return std::unique_ptr<Component>(new T()); };
  if constexpr (std::is_copy_constructible_v<T> && !std::is_abstract_v<T>)
    info.clone = [](const Component& c) { return std::unique_ptr<Component>(new T(static_cast<const T&>(c))); };
  if constexpr (detail::Describes<T>) {
    ClassBuilder<T> b(info);
    T::describe(b);
  }
  return info;
}

// The description of T, built once.
template <class T>
const ClassInfo& class_info() {
  static const ClassInfo info = build_class_info<T>();
  return info;
}

// Classes known by name to the scene and template loader.
class ClassRegistry {
 public:
  static ClassRegistry& instance();
  void add(const ClassInfo& info);
  const ClassInfo* find(std::string_view name) const;
  std::vector<std::string> names() const;

 private:
  std::unordered_map<std::string, const ClassInfo*> by_name_;
};

template <class T>
void register_class() {
  ClassRegistry::instance().add(class_info<T>());
}

}  // namespace hs
