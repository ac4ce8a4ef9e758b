/*
 * Turns one JSON object of authored fields into typed values, and reports a bad one as a
 * ContentError naming the file and the place. A Read looks its field up with Find, which also
 * marks it as read, and hands the value to the Convert for its type; a missing field leaves the
 * output untouched. RejectUnreadFields then reports keys that were not asked for, so it belongs
 * after the last read. Paths to scene objects are not resolved here: they are queued in the
 * ObjectTreeBuilder with a callback that writes the caller's variable later.
 */
#include "engine/content/FieldReader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>
#include <fmt/format.h>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentError.h"
#include "engine/content/JsonDocument.h"
#include "content/ObjectTreeBuilder.h"
#include "engine/content/ResourcesStore.h"
#include "engine/content/Template.h"

namespace engine {
namespace {

// The length must match exactly, which is how a colour of three numbers is told from one of four.
bool IsNumberArray(const nlohmann::json& v, std::size_t n) {
    if (!v.is_array() || v.size() != n) return false;
    return std::all_of(v.begin(), v.end(), [](const nlohmann::json& e) { return e.is_number(); });
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

// Holds pointers to the JSON and the registry, not copies, so both must outlive the reader. With a
// null tree or self the reader still works, but refuses paths to objects.
FieldReader::FieldReader(const nlohmann::json& fields, std::string file, std::string where,
                         const ComponentRegistry& registry, ObjectTreeBuilder* tree, GameObject* self)
    : _fields(&fields), _file(std::move(file)), _where(std::move(where)), _registry(&registry), _tree(tree), _self(self) {
    if (!fields.is_object()) throw ContentError(_file, _where, "expected an object");
}

// Does not mark the field as read: one that is only tested here is still reported by
// RejectUnreadFields.
bool FieldReader::Has(std::string_view field) const { return _fields->find(field) != _fields->end(); }

// Remembers a field by the address of its value, which holds as long as the JSON is not changed
// during reading. Reading a field twice records it once.
const nlohmann::json* FieldReader::Find(std::string_view field) {
    auto it = _fields->find(field);
    if (it == _fields->end()) return nullptr;
    const nlohmann::json* v = &*it;
    if (std::find(_read.begin(), _read.end(), v) == _read.end()) _read.push_back(v);
    return v;
}

// Covers only this object's own keys. A nested reader keeps its own list, so it needs its own
// call.
void FieldReader::RejectUnreadFields() const {
    for (auto it = _fields->begin(); it != _fields->end(); ++it) {
        if (IsCommentKey(it.key())) continue;
        if (std::find(_read.begin(), _read.end(), &*it) == _read.end())
            throw ContentError(_file, JoinWhere(_where, it.key()), "unknown field");
    }
}

// A negative index means the field as a whole. With _where "fields", field "states" and index 2
// this gives "fields.states[2]"; with index -1, "fields.states".
std::string FieldReader::Describe(Spot spot) const {
    std::string part(spot.field);
    if (spot.index >= 0) part += fmt::format("[{}]", spot.index);
    return JoinWhere(_where, part);
}

// Throws in every case. The Convert methods rely on that: they go on to use the value straight
// after a check, with no return between.
void FieldReader::Fail(Spot spot, std::string_view message) const {
    throw ContentError(_file, Describe(spot), std::string(message));
}

void FieldReader::Fail(std::string_view field, std::string_view message) const { Fail(Spot{field, -1}, message); }

void FieldReader::FailRecordType(Spot spot, const AssetRecord& record, std::type_index wanted) const {
    Fail(spot, "record \"" + record.name() + "\" is a " + _registry->DisplayName(typeid(record)) + ", expected " +
                   _registry->DisplayName(wanted));
}

std::size_t FieldReader::ArraySize(const nlohmann::json& v, Spot spot) const {
    if (!v.is_array()) Fail(spot, "expected an array");
    return v.size();
}

const nlohmann::json& FieldReader::Element(const nlohmann::json& array, std::size_t i) { return array[i]; }

// The child starts from the full place of its value, so its messages read like
// "fields.states[2].name". It shares the tree and the owning object, so structs inside a component
// can hold paths to objects too.
FieldReader FieldReader::Nested(const nlohmann::json& v, Spot spot) const {
    if (!v.is_object()) Fail(spot, "expected an object");
    return FieldReader(v, _file, Describe(spot), *_registry, _tree, _self);
}

void FieldReader::Read(std::string_view field, bool& out) {
    if (const nlohmann::json* v = Find(field)) Convert(*v, {field, -1}, out);
}
void FieldReader::Read(std::string_view field, int& out) {
    if (const nlohmann::json* v = Find(field)) Convert(*v, {field, -1}, out);
}
void FieldReader::Read(std::string_view field, float& out) {
    if (const nlohmann::json* v = Find(field)) Convert(*v, {field, -1}, out);
}
void FieldReader::Read(std::string_view field, double& out) {
    if (const nlohmann::json* v = Find(field)) Convert(*v, {field, -1}, out);
}
void FieldReader::Read(std::string_view field, std::string& out) {
    if (const nlohmann::json* v = Find(field)) Convert(*v, {field, -1}, out);
}
void FieldReader::Read(std::string_view field, Vector2& out) {
    if (const nlohmann::json* v = Find(field)) Convert(*v, {field, -1}, out);
}
void FieldReader::Read(std::string_view field, Vector3& out) {
    if (const nlohmann::json* v = Find(field)) Convert(*v, {field, -1}, out);
}
void FieldReader::Read(std::string_view field, Color& out) {
    if (const nlohmann::json* v = Find(field)) Convert(*v, {field, -1}, out);
}

void FieldReader::Convert(const nlohmann::json& v, Spot spot, bool& out) const {
    if (!v.is_boolean()) Fail(spot, "expected true or false");
    out = v.get<bool>();
}

void FieldReader::Convert(const nlohmann::json& v, Spot spot, int& out) const {
    if (v.is_number_integer()) {
        // Large unsigned values are compared as unsigned first. Taken as a signed 64-bit number,
        // 18446744073709551615 would turn into -1 and pass the range check below.
        if (v.is_number_unsigned()) {
            auto u = v.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) Fail(spot, "whole number out of range");
            out = static_cast<int>(u);
            return;
        }
        auto i = v.get<std::int64_t>();
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
            Fail(spot, "whole number out of range");
        out = static_cast<int>(i);
        return;
    }
    // 3.0 is a whole number as far as an author is concerned.
    if (v.is_number_float()) {
        double d = v.get<double>();
        // The range is tested before the cast, because casting a double that does not fit an int
        // is undefined. 3.0 gives 3, while 3.5 and 3e9 fall through to the failure below.
        if (std::floor(d) == d && d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max()) {
            out = static_cast<int>(d);
            return;
        }
    }
    Fail(spot, "expected a whole number");
}

void FieldReader::Convert(const nlohmann::json& v, Spot spot, float& out) const {
    if (!v.is_number()) Fail(spot, "expected a number");
    out = v.get<float>();
    // Checked after the conversion, since a number such as 1e39 is finite as a double and becomes
    // infinite only as a float.
    if (!std::isfinite(out)) Fail(spot, "the number is beyond the range of a float");
}

void FieldReader::Convert(const nlohmann::json& v, Spot spot, double& out) const {
    if (!v.is_number()) Fail(spot, "expected a number");
    // Needs no range check of its own: ParseContentJson already refuses a number too large for a
    // double.
    out = v.get<double>();
}

void FieldReader::Convert(const nlohmann::json& v, Spot spot, std::string& out) const {
    if (!v.is_string()) Fail(spot, "expected a string");
    out = v.get<std::string>();
}

void FieldReader::Convert(const nlohmann::json& v, Spot spot, Vector2& out) const {
    if (!IsNumberArray(v, 2)) Fail(spot, "expected [x, y]");
    out = {v[0].get<float>(), v[1].get<float>()};
    if (!std::isfinite(out.x) || !std::isfinite(out.y)) Fail(spot, "a number is beyond the range of a float");
}

void FieldReader::Convert(const nlohmann::json& v, Spot spot, Vector3& out) const {
    if (!IsNumberArray(v, 3)) Fail(spot, "expected [x, y, z]");
    out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
    if (!std::isfinite(out.x) || !std::isfinite(out.y) || !std::isfinite(out.z))
        Fail(spot, "a number is beyond the range of a float");
}

// Tries the accepted forms in turn and returns at the first match; whatever is left, including a
// string with a bad digit or length, ends at the one failure at the bottom.
void FieldReader::Convert(const nlohmann::json& v, Spot spot, Color& out) const {
    static constexpr std::string_view kExpected = "expected [r, g, b, a], [r, g, b] or \"#rrggbb[aa]\"";
    if (IsNumberArray(v, 4)) {
        out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>()};
        return;
    }
    if (IsNumberArray(v, 3)) {
        out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), 1.0f};
        return;
    }
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            // Alpha starts at 1, so the short form "#rrggbb" comes out opaque.
            float channel[4] = {1, 1, 1, 1};
            bool ok = true;
            // Takes two digits per step, skipping the '#'. Seven characters give i = 0, 2, 4 and
            // nine add i = 6, so i + 2 never passes the last character. "#ff8000" gives 255/255 =
            // 1, 128/255 = about 0.502, and 0.
            for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
                int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
                if (hi < 0 || lo < 0) ok = false;
                else channel[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
            if (ok) {
                out = {channel[0], channel[1], channel[2], channel[3]};
                return;
            }
        }
    }
    Fail(spot, kExpected);
}

// Accepts a registered name or a number. A number must fit 32 signed bits and, if the enumeration
// has a table, be one of its values; without a table any number in that range passes and names are
// refused.
long long FieldReader::ConvertEnum(const nlohmann::json& v, Spot spot, std::type_index type) const {
    const ComponentRegistry::EnumTable* table = _registry->FindEnum(type);
    // Called only while composing a failure message, so a good value never pays for building the
    // list.
    auto names = [&] {
        std::string list;
        if (table)
            for (const auto& [n, value] : table->values) list += (list.empty() ? "" : ", ") + n;
        return list;
    };
    if (v.is_string()) {
        if (!table) Fail(spot, "this enumeration has no value names registered; write its number");
        const std::string& s = v.get_ref<const std::string&>();
        if (const long long* value = table->Find(s)) return *value;
        Fail(spot, "unknown value \"" + s + "\" (one of " + names() + ")");
    }
    if (v.is_number_integer()) {
        // Tested while still unsigned, because a value above the signed 64-bit range could turn
        // negative in the conversion below.
        if (v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(INT32_MAX))
            Fail(spot, "value out of range");
        long long value = v.get<long long>();
        if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
            Fail(spot, "value out of range");
        if (table && !table->NameOf(value)) Fail(spot, std::to_string(value) + " is not a value (one of " + names() + ")");
        return value;
    }
    Fail(spot, table ? "expected one of " + names() + " or its number" : std::string("expected a whole number"));
}

// A written null gives a null pointer, which lets an author clear a reference; leaving the field
// out keeps the old one. The file and place of the reference go along with the request.
AssetRecord* FieldReader::LoadRecordAt(const nlohmann::json& v, Spot spot) const {
    if (v.is_null()) return nullptr;
    if (!v.is_string()) Fail(spot, "expected a record name or null");
    return ResourcesStore::LoadRecordFor(v.get_ref<const std::string&>(), _file, Describe(spot));
}

Template* FieldReader::LoadTemplateAt(const nlohmann::json& v, Spot spot) const {
    if (v.is_null()) return nullptr;
    if (!v.is_string()) Fail(spot, "expected a template name or null");
    return ResourcesStore::LoadTemplateFor(v.get_ref<const std::string&>(), _file, Describe(spot));
}

void FieldReader::ReadTemplate(std::string_view field, Template*& out) {
    if (const nlohmann::json* v = Find(field)) out = LoadTemplateAt(*v, {field, -1});
}

void FieldReader::ReadTemplate(std::string_view field, const Template*& out) {
    if (const nlohmann::json* v = Find(field)) out = LoadTemplateAt(*v, {field, -1});
}

// Fills a separate list and moves it over at the end, so a bad element leaves out as it was. A
// null element keeps its position as a null pointer.
void FieldReader::ReadTemplates(std::string_view field, std::vector<Template*>& out) {
    const nlohmann::json* v = Find(field);
    if (!v) return;
    std::size_t n = ArraySize(*v, {field, -1});
    std::vector<Template*> items(n, nullptr);
    for (std::size_t i = 0; i < n; ++i) items[i] = LoadTemplateAt((*v)[i], {field, static_cast<std::ptrdiff_t>(i)});
    out = std::move(items);
}

void FieldReader::ReadTemplates(std::string_view field, std::vector<const Template*>& out) {
    std::vector<Template*> items;
    // An empty items can mean a missing field or an empty array. Only the array may empty out, so
    // presence is asked separately.
    const bool present = Has(field);
    ReadTemplates(field, items);
    if (present) out.assign(items.begin(), items.end());
}

// Queues the path and returns true, or returns false for null, which leaves the caller to clear
// its variable. The callback runs in ObjectTreeBuilder::Finish, after the components have been
// read, and returns false if the object found lacks what was wanted.
bool FieldReader::PendReference(const nlohmann::json& v, Spot spot, std::type_index wanted,
                                std::function<bool(GameObject&)> assign) const {
    if (v.is_null()) return false;
    if (!v.is_string()) Fail(spot, "expected a path to an object, or null");
    if (!_tree || !_self) Fail(spot, "paths to objects can only be written in the scene or a template");
    const std::string& path = v.get_ref<const std::string&>();
    if (path.empty()) Fail(spot, "empty path (\".\" is the object itself)");
    _tree->AddReference(*_self, path, Describe(spot), wanted, std::move(assign));
    return true;
}

void FieldReader::ReadObject(std::string_view field, GameObject*& out) {
    const nlohmann::json* v = Find(field);
    if (!v) return;
    // Holds a reference to the caller's variable until Finish resolves the path, so out must still
    // exist then: a member of the component will do, a local of its read function will not.
    auto assign = [&out](GameObject& go) {
        out = &go;
        return true;
    };
    // Null clears the variable at once; a path leaves its old value in place until Finish.
    if (!PendReference(*v, {field, -1}, typeid(GameObject), assign)) out = nullptr;
}

void FieldReader::ReadObjects(std::string_view field, std::vector<GameObject*>& out) {
    const nlohmann::json* v = Find(field);
    if (!v) return;
    std::size_t n = ArraySize(*v, {field, -1});
    // Sized once, before any callback is made. The callbacks point at single elements, so the
    // vector must not grow or shrink until Finish has run.
    out.assign(n, nullptr);
    for (std::size_t i = 0; i < n; ++i) {
        GameObject*& slot = out[i];
        // The capture refers to the vector element itself, so it outlives this turn of the loop.
        // The result can be ignored because a null entry is already null from the assign above.
        PendReference((*v)[i], {field, static_cast<std::ptrdiff_t>(i)}, typeid(GameObject), [&slot](GameObject& go) {
            slot = &go;
            return true;
        });
    }
}

} // namespace engine
