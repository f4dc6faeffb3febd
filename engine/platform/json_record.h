// Reads a JSON object into a C++ record by field names (nlohmann-json).
//
// A record lists its fields with a member template:
//
//   struct AdInfo {
//     bool showInters = true;
//     std::string chinaView;
//     template <class V> void fields(V& v) { v("showInters", showInters); v("chinaView", chinaView); }
//   };
//
//   AdInfo info;
//   std::string err;
//   if (!eng::readRecord(body, info, &err)) ...   // info unchanged on failure
//
// Rules:
//  - members the object does not mention keep the record's initial values
//    (also inside nested records);
//  - members the record does not declare are ignored;
//  - invalid JSON, a non-object, or a member of the wrong type is an error:
//    readRecord returns false, puts the message (with the member's path, e.g.
//    "ads.list[2].name: expected string, got number") into *error, logs it as an
//    error, and leaves `out` exactly as it was (it fills a copy and assigns it on
//    success, so records must be copyable).
// Field types:
//  - bool: JSON true/false only (no numbers);
//  - integers (int, int64_t, unsigned...; not bool): JSON integers in the type's
//    range, or a JSON number with no fraction (3.0); never a fraction, a bool or
//    a string;
//  - float/double: any JSON number (not bool);
//  - std::string: JSON strings only;
//  - std::vector<T>: a JSON array whose elements all read as T (the vector is
//    replaced as a whole; record elements start from their initial values);
//  - std::optional<T>: JSON null gives nullopt, anything else reads as T;
//  - nested records (types with fields()): a JSON object, read by these rules.
// JSON null is a wrong type for every field except std::optional.
#pragma once
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/platform/log.h"

namespace eng {
namespace json_detail {

struct FieldProbe {
  template <class U>
  void operator()(std::string_view, U&) {}
};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class>
inline constexpr bool kAlwaysFalse = false;

}  // namespace json_detail

// A type that declares its fields with `template <class V> void fields(V&)`.
template <class T>
concept JsonRecord = requires(T& t, json_detail::FieldProbe& p) { t.fields(p); };

namespace json_detail {

inline std::string describe(const nlohmann::json& j) {
  switch (j.type()) {
    case nlohmann::json::value_t::boolean: return "bool";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned: return "integer";
    case nlohmann::json::value_t::number_float: return "number";
    default: return j.type_name();
  }
}

inline bool typeError(const nlohmann::json& j, const std::string& path, const char* expected, std::string& err) {
  err = (path.empty() ? std::string() : path + ": ") + "expected " + expected + ", got " + describe(j);
  return false;
}

inline bool valueError(const std::string& path, const std::string& what, std::string& err) {
  err = (path.empty() ? std::string() : path + ": ") + what;
  return false;
}

template <class T>
bool readValue(const nlohmann::json& j, T& out, const std::string& path, std::string& err);

template <class R>
struct FieldReader {
  const nlohmann::json& obj;
  const std::string& path;
  std::string& err;
  bool ok = true;

  template <class U>
  void operator()(std::string_view name, U& field) {
    if (!ok) return;
    auto it = obj.find(std::string(name));
    if (it == obj.end()) return;
    std::string sub = path.empty() ? std::string(name) : path + "." + std::string(name);
    if (!readValue(*it, field, sub, err)) ok = false;
  }
};

template <class T>
bool readInteger(const nlohmann::json& j, T& out, const std::string& path, std::string& err) {
  using L = std::numeric_limits<T>;
  if (j.is_number_unsigned()) {
    uint64_t v = j.get<uint64_t>();
    if (v > uint64_t(L::max())) return valueError(path, "integer " + std::to_string(v) + " out of range", err);
    out = T(v);
    return true;
  }
  if (j.is_number_integer()) {
    int64_t v = j.get<int64_t>();
    if constexpr (std::is_unsigned_v<T>) {
      if (v < 0) return valueError(path, "integer " + std::to_string(v) + " out of range", err);
      if (uint64_t(v) > uint64_t(L::max()))
        return valueError(path, "integer " + std::to_string(v) + " out of range", err);
    } else {
      if (v < int64_t(L::min()) || v > int64_t(L::max()))
        return valueError(path, "integer " + std::to_string(v) + " out of range", err);
    }
    out = T(v);
    return true;
  }
  if (j.is_number_float()) {
    double d = j.get<double>();
    if (!std::isfinite(d) || d != std::trunc(d)) return typeError(j, path, "integer", err);
    // Compare in double: exact for the limits of types up to 32 bits, and safe
    // (slightly conservative) for 64-bit limits.
    if (d < double(L::min()) || d >= double(L::max()) + 1.0)
      return valueError(path, "integer " + j.dump() + " out of range", err);
    out = T(d);
    return true;
  }
  return typeError(j, path, "integer", err);
}

template <class T>
bool readValue(const nlohmann::json& j, T& out, const std::string& path, std::string& err) {
  if constexpr (std::is_same_v<T, bool>) {
    if (!j.is_boolean()) return typeError(j, path, "bool", err);
    out = j.get<bool>();
    return true;
  } else if constexpr (std::is_integral_v<T>) {
    return readInteger(j, out, path, err);
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!j.is_number()) return typeError(j, path, "number", err);
    double d = j.get<double>();
    if (std::isfinite(d) && std::fabs(d) > double(std::numeric_limits<T>::max()))
      return valueError(path, "number " + j.dump() + " out of range", err);
    out = T(d);
    return true;
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!j.is_string()) return typeError(j, path, "string", err);
    out = j.get_ref<const std::string&>();
    return true;
  } else if constexpr (IsOptional<T>::value) {
    if (j.is_null()) {
      out.reset();
      return true;
    }
    typename T::value_type v = out ? *out : typename T::value_type{};
    if (!readValue(j, v, path, err)) return false;
    out = std::move(v);
    return true;
  } else if constexpr (IsVector<T>::value) {
    if (!j.is_array()) return typeError(j, path, "array", err);
    T tmp;
    tmp.reserve(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      typename T::value_type e{};
      if (!readValue(j[i], e, path + "[" + std::to_string(i) + "]", err)) return false;
      tmp.push_back(std::move(e));
    }
    out = std::move(tmp);
    return true;
  } else if constexpr (JsonRecord<T>) {
    if (!j.is_object()) return typeError(j, path, "object", err);
    FieldReader<T> reader{j, path, err};
    out.fields(reader);
    return reader.ok;
  } else {
    static_assert(kAlwaysFalse<T>, "json_record: unsupported field type");
    return false;
  }
}

template <class T>
bool finish(bool ok, T& out, T& tmp, const std::string& err, std::string* error) {
  if (!ok) {
    if (error) *error = err;
    log::error("json: " + err);
    return false;
  }
  out = std::move(tmp);
  return true;
}

}  // namespace json_detail

// Reads an already parsed value (must be an object). Only nlohmann::json itself
// binds here; text goes to the overload below.
template <JsonRecord T, class J>
  requires std::same_as<J, nlohmann::json>
bool readRecord(const J& json, T& out, std::string* error) {
  T tmp = out;
  std::string err;
  bool ok = json_detail::readValue(json, tmp, std::string(), err);
  return json_detail::finish(ok, out, tmp, err, error);
}

// Parses jsonText and reads it (must be an object).
template <JsonRecord T>
bool readRecord(std::string_view jsonText, T& out, std::string* error) {
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(jsonText.data(), jsonText.data() + jsonText.size());
  } catch (const nlohmann::json::exception& e) {
    T tmp = out;
    return json_detail::finish(false, out, tmp, std::string("invalid JSON: ") + e.what(), error);
  }
  return readRecord(j, out, error);
}

}  // namespace eng
