// The class registry: what each component class offers to content.
//
// A class describes itself once in a static `describe(ClassBuilder<T>&)`:
// its authored fields (which scene and template files set) and its named
// operations (which buttons, animation events, delayed calls, messages and
// scripts reach by name). `class_info<T>()` builds that description on first
// use; `register_class<T>(engine.classes())` makes the class known by name to
// that engine's scene loader. The class name is the C++ name without
// namespaces unless the class sets `kClassName`.
//
//   static void describe(ClassBuilder<LoadingPanel>& c) {
//     c.field("GunsObject", &LoadingPanel::GunsObject);
//     c.operation("off", &LoadingPanel::off);
//     c.operation("ActiveMainPlayer", &LoadingPanel::ActiveMainPlayer);  // takes a Gun*
//     c.validate(&LoadingPanel::clamp_fields);
//   }
//
// An operation takes nothing or one argument, converted from the caller's
// Value: bool, a number, an enum, std::string, std::string_view, Value,
// Object*, Ref<Object>, or a component class as T* or Ref<T> (the component
// held, or the first of that class on the object held; empty when neither
// fits). Whatever it returns is dropped, except a Sequence, which starts as
// a timed sequence of the component.
#pragma once

#include <concepts>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include "platform/core/component.h"
#include "platform/core/field_value.h"
#include "platform/core/handle.h"
#include "platform/core/sequence.h"
#include "platform/core/value.h"

namespace hs {

class Engine;
class Object;

// What a field reader may ask of the loader that feeds it.
class FieldReader {
 public:
  virtual ~FieldReader() = default;
  // The engine loading the file (its libraries of shared content).
  virtual Engine& engine() const = 0;
  // Resolves a reference ("Path/To/Object", null, or {"template": "file"})
  // once every object of the file exists. `set` returns an error text, or
  // an empty string when the target fits.
  virtual void defer_reference(const FieldValue& v, std::function<std::string(Object*)> set) = 0;
  virtual const std::filesystem::path& content_root() const = 0;
  // Names an operation that must exist: on the class `class_name`, or with
  // an empty class on some component of the object being read, once the
  // whole file is built. A missing one is reported once per (class, name).
  virtual void expect_operation(std::string_view class_name, std::string_view operation) = 0;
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
    for (int i = 0; i < N; ++i) {
      // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "," + text.
      if (i) out += ',';
      out += json_text(v[i]);
    }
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
void report_registry_error(const std::string& error);
std::string class_name_of(const std::type_info& t);

template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static std::string read(const FieldValue& j, Ref<T>& out, FieldReader& r);
  static std::string show(const Ref<T>& ref) { return json_path_of(static_cast<const Component*>(ref.get())); }
  static void remap(Ref<T>& ref, const RefRemap& m) { ref = Ref<T>::from_id(m.map(ref.id())); }
};

// A Value that holds an object or a component follows it into a copy.
void remap_value(Value& v, const RefRemap& m);

// What an operation's argument converts from; defined where Object is complete.
Object* value_object(const Value& v);
// The component held, or the first on the object held that `fits`.
Component* value_component(const Value& v, bool (*fits)(const Component&));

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
    for (size_t i = 0; i < v.size(); ++i) {
      if (i) out += ',';
      out += FieldCodec<E>::show(v[i]);
    }
    return out + "]";
  }
  static void remap(std::vector<E>& v, const RefRemap& m) {
    for (auto& e : v) FieldCodec<E>::remap(e, m);
  }
};

// Whether a field type can be compared (a list by its elements, which the
// standard's own operator== does not say).
template <class M>
struct FieldComparable : std::bool_constant<std::equality_comparable<M>> {};
template <class E>
struct FieldComparable<std::vector<E>> : FieldComparable<E> {};

struct FieldInfo {
  std::string name;
  std::function<std::string(Component&, const FieldValue&, FieldReader&)> read;
  std::function<void(Component&, const RefRemap&)> remap;
  // The value as JSON text; empty when its type cannot be shown.
  std::function<std::string(const Component&)> show;
  // Whether two components of the class hold the same value (empty when
  // the field's type cannot be compared); tests check copies with it.
  std::function<bool(const Component&, const Component&)> same;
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
  // Runs once a file has set the component's fields: clamps values into
  // range, or returns an error that fails the load.
  std::function<std::string(Component&)> validate;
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
        nullptr, nullptr});
    if constexpr (requires(const M& m) { FieldCodec<M>::show(m); })
      info_.fields.back().show = [member](const Component& c) {
        return FieldCodec<M>::show(static_cast<const T&>(c).*member);
      };
    if constexpr (FieldComparable<M>::value)
      info_.fields.back().same = [member](const Component& a, const Component& b) {
        return static_cast<const T&>(a).*member == static_cast<const T&>(b).*member;
      };
    return *this;
  }
  template <class C, class R, class... A>
    requires std::is_base_of_v<C, T> && (sizeof...(A) <= 1)
  ClassBuilder& operation(std::string n, R (C::*fn)(A...)) {
    return add_operation<R, A...>(std::move(n), fn);
  }
  template <class C, class R, class... A>
    requires std::is_base_of_v<C, T> && (sizeof...(A) <= 1)
  ClassBuilder& operation(std::string n, R (C::*fn)(A...) const) {
    return add_operation<R, A...>(std::move(n), fn);
  }
  // The hook run after a file has set the fields: `void f()` clamps,
  // `std::string f()` may also refuse the values with an error text.
  template <class C, class R>
    requires std::is_base_of_v<C, T> && (std::is_void_v<R> || std::is_same_v<R, std::string>)
  ClassBuilder& validate(R (C::*fn)()) {
    info_.validate = [fn](Component& c) {
      if constexpr (std::is_void_v<R>) {
        (static_cast<T&>(c).*fn)();
        return std::string();
      } else {
        return (static_cast<T&>(c).*fn)();
      }
    };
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
    if (base.validate && !info_.validate) info_.validate = std::move(base.validate);
    return *this;
  }

 private:
  // What an argument of type A is built as before the call: a view of a
  // string needs the string to outlive the call.
  template <class A>
  using Held = std::conditional_t<std::is_same_v<std::remove_cvref_t<A>, std::string_view>, std::string,
                                  std::remove_cvref_t<A>>;

  template <class R, class... A, class F>
  ClassBuilder& add_operation(std::string n, F fn) {
    info_.operations.push_back(
        {std::move(n), [fn](Component& c, const Value& v) { call_with<R, A...>(c, fn, v); }});
    return *this;
  }
  template <class R, class F>
  static void call_with(Component& c, F fn, const Value&) {
    finish<R>(c, fn);
  }
  template <class R, class A, class F>
  static void call_with(Component& c, F fn, const Value& v) {
    Held<A> arg = convert<Held<A>>(v);
    finish<R>(c, fn, static_cast<A>(arg));
  }
  template <class R, class F, class... Args>
  static void finish(Component& c, F fn, Args&&... args) {
    T& self = static_cast<T&>(c);
    if constexpr (std::is_same_v<R, Sequence>) c.start_sequence((self.*fn)(std::forward<Args>(args)...));
    else (void)(self.*fn)(std::forward<Args>(args)...);
  }

  template <class A>
  static A convert(const Value& v) {
    if constexpr (std::is_same_v<A, bool>) return v.as_bool();
    else if constexpr (std::is_integral_v<A> || std::is_enum_v<A>) return static_cast<A>(v.as_int());
    else if constexpr (std::is_floating_point_v<A>) return static_cast<A>(v.as_double());
    else if constexpr (std::is_same_v<A, std::string>) return v.as_string();
    else if constexpr (std::is_same_v<A, Value>) return v;
    else if constexpr (std::is_same_v<A, Object*>) return value_object(v);
    else if constexpr (std::is_same_v<A, Ref<Object>>) return Ref<Object>(value_object(v));
    else if constexpr (std::is_pointer_v<A> && std::is_base_of_v<Component, std::remove_pointer_t<A>>)
      return static_cast<A>(value_component(v, &fits<std::remove_pointer_t<A>>));
    else if constexpr (IsComponentRef<A>::value) return A(convert<typename IsComponentRef<A>::pointer>(v));
    else static_assert(sizeof(A) == 0, "an operation takes bool, a number, an enum, a string, Value, an object or a component");
  }
  template <class U>
  static bool fits(const Component& c) {
    return dynamic_cast<const U*>(&c) != nullptr;
  }
  template <class A>
  struct IsComponentRef : std::false_type {};
  template <class U>
    requires std::is_base_of_v<Component, U>
  struct IsComponentRef<Ref<U>> : std::true_type {
    using pointer = U*;
  };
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

// Classes known by name to one engine's scene and template loader.
class ClassRegistry {
 public:
  // Makes the class known; a second, different class of the same name is
  // refused (the first stays) and the error returned. Adding one class again
  // is harmless.
  std::string add(const ClassInfo& info);
  const ClassInfo* find(std::string_view name) const;
  std::vector<std::string> names() const;
  // Whether any known class has an operation of this name.
  bool has_operation(std::string_view name) const;

 private:
  // Looked up by string_view without making a string: messages nobody
  // answers ask has_operation every time.
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, const ClassInfo*, NameHash, std::equal_to<>> by_name_;
  std::unordered_set<std::string, NameHash, std::equal_to<>> operation_names_;
};

// Registers T; a refused class is reported on standard error.
template <class T>
void register_class(ClassRegistry& registry) {
  if (std::string err = registry.add(class_info<T>()); !err.empty()) report_registry_error(err);
}

}  // namespace hs
