// JSON form of a profile; see profile_json.h.
#include "shells/profile_json.h"

#include <set>

namespace tevra::shells {

namespace jr = json_reader;

// Converts a profile record to ordered JSON and back from a parsed node, stopping at the first
// problem it finds. Reading walks the members in the order of the text: profile_from_node refuses
// a repeated known key, read_member checks each value and stores it, and a last pass looks for
// required keys that never came. The keys in known_members and those tested in read_member have to
// stay the same set. The two words returned here are the ones read_member accepts for `source`, so
// a written profile can be read again.
std::string_view source_text(ProfileSource source) {
    return source == ProfileSource::Detected ? "detected" : "custom";
}

nlohmann::ordered_json profile_to_json(const Profile& p) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["id"] = p.id;
    j["name"] = p.name;
    j["icon"] = p.icon;
    j["command"] = p.command;
    // ordered_json keeps insertion order, so the order of these assignments is the order of the
    // output.
    j["args"] = p.args;
    // An absent folder is left out rather than written as null; the reader treats both the same.
    if (p.cwd) j["cwd"] = *p.cwd;
    nlohmann::ordered_json env = nlohmann::ordered_json::object();
    for (const auto& [name, value] : p.env) env[name] = value;  // std::map: byte order
    j["env"] = std::move(env);
    j["hidden"] = p.hidden;
    j["source"] = source_text(p.source);
    return j;
}

namespace {

HostError invalid_type(const jr::Node& n, const char* expected) {
    // A number given for `hidden` reads "invalid type: integer `5`, expected a boolean", placed at
    // the end of the value.
    return HostError::config(jr::located("invalid type: " + n.describe() + ", expected " + expected, n.end));
}

// Reads a text member; nullptr on success, the error otherwise.
std::optional<HostError> read_text(const jr::Node& n, std::string& out) {
    // The kind is tested first because get<std::string>() throws on a value of another type; on an
    // error `out` is untouched.
    if (n.kind != jr::Kind::String) return invalid_type(n, "a string");
    out = n.scalar.get<std::string>();
    return std::nullopt;
}

// Stores one member in `p`. An error can leave `p` partly filled, so the caller must drop it, as
// profile_from_node does.
std::optional<HostError> read_member(const std::string& key, const jr::Node& v, Profile& p) {
    if (key == "id") return read_text(v, p.id);
    if (key == "name") return read_text(v, p.name);
    if (key == "icon") return read_text(v, p.icon);
    if (key == "command") return read_text(v, p.command);
    if (key == "args") {
        if (v.kind != jr::Kind::Array) return invalid_type(v, "a sequence");
        p.args.clear();
        for (const jr::Node& item : v.items) {
            std::string s;
            if (auto e = read_text(item, s)) return e;
            p.args.push_back(std::move(s));
        }
        return std::nullopt;
    }
    if (key == "cwd") {
        if (v.kind == jr::Kind::Null) {
            p.cwd.reset();
            return std::nullopt;
        }
        std::string s;
        if (auto e = read_text(v, s)) return e;
        p.cwd = std::move(s);
        return std::nullopt;
    }
    if (key == "env") {
        if (v.kind != jr::Kind::Object) return invalid_type(v, "a map");
        p.env.clear();
        for (const jr::Member& m : v.members) {
            std::string s;
            if (auto e = read_text(m.value, s)) return e;
            // A name repeated inside `env` is no error: the last value wins, unlike a repeated
            // member of the profile itself.
            p.env[m.key] = std::move(s);
        }
        return std::nullopt;
    }
    if (key == "hidden") {
        if (v.kind != jr::Kind::Boolean) return invalid_type(v, "a boolean");
        p.hidden = v.scalar.get<bool>();
        return std::nullopt;
    }
    if (key == "source") {
        if (v.kind != jr::Kind::String) return invalid_type(v, "`detected` or `custom`");
        const auto s = v.scalar.get<std::string>();
        // The match is exact and case-sensitive: "Custom" is an unknown variant.
        if (s == "detected") {
            p.source = ProfileSource::Detected;
        } else if (s == "custom") {
            p.source = ProfileSource::Custom;
        } else {
            return HostError::config(
                jr::located("unknown variant `" + s + "`, expected `detected` or `custom`", v.end));
        }
        return std::nullopt;
    }
    return std::nullopt;  // members the record does not know are dropped
}

const std::set<std::string>& known_members() {
    // A key handled in read_member but left out here could be repeated unnoticed, and if it were
    // required it would be reported missing even when present, since only these names get into
    // `seen`.
    static const std::set<std::string> names{"id", "name", "icon", "command", "args",
                                             "cwd", "env", "hidden", "source"};
    return names;
}

}  // namespace

Result<Profile> profile_from_node(const jr::Node& node) {
    if (node.kind != jr::Kind::Object) return invalid_type(node, "struct Profile");
    // Members that never appear keep the record's defaults, such as the icon "terminal" and the
    // source Custom.
    Profile p;
    std::set<std::string> seen;
    for (const jr::Member& m : node.members) {
        // The lookup comes first so that unknown keys may repeat freely; insert answers false in
        // `second` for a known key met before.
        if (known_members().count(m.key) != 0 && !seen.insert(m.key).second)
            return HostError::config(jr::located("duplicate field `" + m.key + "`", m.key_end));
        if (auto e = read_member(m.key, m.value, p)) return *e;
    }
    // Checked in this order, so an empty object reports `id`. Only presence counts: an empty id
    // passes here and is repaired by the profile list rules.
    for (const char* required : {"id", "name", "command"}) {
        if (seen.count(required) == 0)
            return HostError::config(jr::located(std::string("missing field `") + required + "`", node.end));
    }
    return p;
}

}  // namespace tevra::shells
