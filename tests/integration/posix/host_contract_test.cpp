// The real executable against the host's command contract (tests/contract/host_commands.json),
// which the view's unit tests run against its fake host: one fresh host per case.
#include <cctype>
#include <fstream>
#include <map>
#include <regex>

#include "stdio_host.h"

namespace tevra::itest {
namespace {

// Compared as nlohmann::json: object members in byte order on both sides.
using Plain = nlohmann::json;

// The function-local static parses the file on the first call and keeps it for the rest of the
// run. Test registration, case naming and the test bodies all use that one copy, so a case number
// means the same case everywhere. An unreadable file or a missing `cases` member throws.
const Plain& contract_cases() {
    static const Plain cases = [] {
        std::ifstream in(std::string(TEVRA_SOURCE_DIR) + "/tests/contract/host_commands.json");
        return Plain::parse(in).at("cases");
    }();
    return cases;
}

// Puts the configuration folder, kept answers and repeated texts into a call's arguments
// and expected answer.
Plain substitute(const Plain& value, const std::string& config_dir, const std::map<std::string, Plain>& kept) {
    if (value.is_object() && value.contains("$repeat")) {
        std::string text;
        for (std::size_t i = 0; i < value["times"].get<std::size_t>(); ++i) text += value["$repeat"].get<std::string>();
        return text;
    }
    if (value.is_string()) {
        const auto& s = value.get_ref<const std::string&>();
        if (s.rfind("$CONFIG", 0) == 0) return config_dir + s.substr(7);
        if (s.size() > 1 && s[0] == '$')
            if (auto it = kept.find(s.substr(1)); it != kept.end()) return it->second;
        return value;
    }
    if (value.is_array()) {
        Plain out = Plain::array();
        for (const auto& item : value) out.push_back(substitute(item, config_dir, kept));
        return out;
    }
    if (value.is_object()) {
        Plain out = Plain::object();
        for (const auto& [k, v] : value.items()) out[k] = substitute(v, config_dir, kept);
        return out;
    }
    return value;
}

// Where `actual` differs from `expected` with the contract's matchers applied; empty when it does not.
std::string mismatch(const Plain& actual, const Plain& expected, const std::string& at = "$") {
    // The matcher forms are tested before the plain object comparison, which would otherwise look
    // for a member literally called `$pattern`. The search is unanchored, so a pattern that must
    // cover the whole text needs its own ^ and $.
    if (expected.is_object() && expected.contains("$pattern")) {
        if (actual.is_string() && std::regex_search(actual.get<std::string>(), std::regex(expected["$pattern"].get<std::string>())))
            return {};
        return at + ": " + actual.dump() + " does not match /" + expected["$pattern"].get<std::string>() + "/";
    }
    // Members the answer has beyond those under `$has` are ignored, unlike in the plain object
    // comparison further down.
    if (expected.is_object() && expected.contains("$has")) {
        if (!actual.is_object()) return at + ": expected an object, got " + actual.dump();
        for (const auto& [k, v] : expected["$has"].items()) {
            if (!actual.contains(k)) return at + "." + k + ": missing";
            if (auto m = mismatch(actual[k], v, at + "." + k); !m.empty()) return m;
        }
        return {};
    }
    if (expected.is_object() && expected.contains("$prefix")) {
        const Plain& prefix = expected["$prefix"];
        if (!actual.is_array()) return at + ": expected an array, got " + actual.dump();
        if (actual.size() < prefix.size()) return at + ": " + std::to_string(actual.size()) + " items, expected at least " + std::to_string(prefix.size());
        for (std::size_t i = 0; i < actual.size(); ++i) {
            // With a prefix of two items and an answer of four, items 0 and 1 are compared with
            // the prefix and items 2 and 3 with `$each`. The contract must therefore give `$each`
            // wherever the answer may be longer than the prefix.
            const Plain& want = i < prefix.size() ? prefix[i] : expected["$each"];
            if (auto m = mismatch(actual[i], want, at + "[" + std::to_string(i) + "]"); !m.empty()) return m;
        }
        return {};
    }
    if (expected.is_array()) {
        // The sizes are compared first, so the loop below can index both arrays by the same i.
        if (!actual.is_array() || actual.size() != expected.size()) return at + ": " + actual.dump() + " is not " + expected.dump();
        for (std::size_t i = 0; i < expected.size(); ++i)
            if (auto m = mismatch(actual[i], expected[i], at + "[" + std::to_string(i) + "]"); !m.empty()) return m;
        return {};
    }
    if (expected.is_object()) {
        if (!actual.is_object()) return at + ": expected an object, got " + actual.dump();
        // Both directions are needed: this loop finds members the contract does not list, the next
        // one finds those the answer lacks.
        for (const auto& [k, v] : actual.items())
            if (!expected.contains(k)) return at + ": member " + k + " only on one side";
        for (const auto& [k, v] : expected.items()) {
            if (!actual.contains(k)) return at + ": member " + k + " only on one side";
            if (auto m = mismatch(actual[k], v, at + "." + k); !m.empty()) return m;
        }
        return {};
    }
    return actual == expected ? std::string() : at + ": " + actual.dump() + " is not " + expected.dump();
}

// Parameters are case numbers, so test names and reports stay short.
class HostContract : public ::testing::TestWithParam<std::size_t> {};

TEST_P(HostContract, AnswersAsTheContractSays) {
    const Plain& c = contract_cases().at(GetParam());
    Home home;  // a fresh configuration folder
    StdioHost host(home);
    std::map<std::string, Plain> kept;
    int index = 0;
    for (const Plain& step : c["calls"]) {
        ++index;
        const std::string cmd = step["cmd"].get<std::string>();
        const std::string where = "call " + std::to_string(index) + " (" + cmd + ")";
        // Arguments are filled in just before the call, so they can use answers kept from earlier
        // steps of the same case.
        Plain args = substitute(step.value("args", Plain::object()), home.config_dir(), kept);
        Plain answer = host.call(cmd, Json(args));
        if (step.contains("error")) {
            // Error texts are compared exactly, without matchers or substitution. An answer
            // without `error` yields null here and so fails against an expected text.
            EXPECT_EQ(answer.value("error", Json()), Json(step["error"])) << where << ": " << answer.dump();
            continue;
        }
        // This ends the case, because later steps may depend on the answer that did not come.
        ASSERT_TRUE(answer.contains("ok")) << where << ": " << answer.dump();
        // Comparing with an empty string makes the failure output show the path of the first
        // difference. A step without `ok` expects null.
        EXPECT_EQ(mismatch(Plain(answer["ok"]), substitute(step.value("ok", Plain()), home.config_dir(), kept)), "") << where;
        if (step.contains("keep")) kept[step["keep"].get<std::string>()] = Plain(answer["ok"]);
    }
}

// Googletest accepts only letters, digits and underscores in these names, so "bad cols: -1" at
// index 3 becomes "3_bad_cols___1". The leading index keeps names distinct after the replacement
// and the cut to 60 characters.
std::string case_name(const ::testing::TestParamInfo<std::size_t>& info) {
    std::string name;
    for (char ch : contract_cases().at(info.param)["name"].get<std::string>())
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return std::to_string(info.index) + "_" + name.substr(0, 60);
}

// The end of Range is exclusive, so the last parameter is the last valid index.
INSTANTIATE_TEST_SUITE_P(Cases, HostContract, ::testing::Range<std::size_t>(0, contract_cases().size()), case_name);

}  // namespace
}  // namespace tevra::itest
