// Every field list in the game's headers must have its REFLECT_DEFINE: a
// class without one links as long as nothing calls StaticClass(), but is
// missing from the registry that creates commands, managers and behaviours
// by name.

#include "platform/reflect/reflect.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The game library's folders, as the top CMakeLists.txt lists them.
std::vector<std::string> GameFolders(const fs::path& source) {
    static const std::regex list(R"(set\(GAME_FOLDERS([^)]*)\))");
    std::smatch match;
    const std::string text = ReadFile(source / "CMakeLists.txt");
    std::vector<std::string> folders;
    if (!std::regex_search(text, match, list)) return folders;
    std::istringstream names(match[1].str());
    for (std::string name; names >> name;) folders.push_back(name);
    return folders;
}

struct Declared {
    std::string fullName;
    std::string header;
};

// The full names of the field lists in one header; class templates define
// themselves in the header and are never registered by name.
void ScanHeader(const fs::path& path, const std::string& shown, std::vector<Declared>& out) {
    static const std::regex field_list(R"re((?:^|\n)[ \t]*REFLECT(?:_STRUCT|_DERIVED)?\(\s*(\w+)[^"]*"([^"]*)")re");
    static const std::regex template_definition(R"(REFLECT_DEFINE_TEMPLATE\(\s*(\w+)\s*<)");
    const std::string text = ReadFile(path);
    std::set<std::string> templates;
    for (std::sregex_iterator it(text.begin(), text.end(), template_definition), end; it != end; ++it)
        templates.insert((*it)[1].str());
    for (std::sregex_iterator it(text.begin(), text.end(), field_list), end; it != end; ++it) {
        if (!templates.contains((*it)[1].str())) out.push_back({(*it)[2].str(), shown});
    }
}

std::vector<Declared> DeclaredClasses() {
    const char* root = std::getenv("GAME_SOURCE_DIR");
    std::vector<Declared> declared;
    if (!root) return declared;
    const fs::path source(root);
    for (const std::string& folder : GameFolders(source)) {
        if (!fs::is_directory(source / folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(source / folder)) {
            if (entry.is_regular_file() && entry.path().extension() == ".h")
                ScanHeader(entry.path(), fs::relative(entry.path(), source).string(), declared);
        }
    }
    return declared;
}

}  // namespace

TEST(Reflected, EveryFieldListInTheGameHeadersIsRegistered) {
    const std::vector<Declared> declared = DeclaredClasses();
    std::set<std::string> names;
    for (const Declared& d : declared) {
        names.insert(d.fullName);
        EXPECT_NE(Reflect::FindClass(d.fullName), nullptr)
            << d.fullName << " of " << d.header << " is not registered: its REFLECT_DEFINE is missing from the "
            << "folder's reflected.cpp";
    }
    // The scan itself must see the kinds of class it is there for.
    for (const char* known : {"LoginCommand", "Managers.Players", "Managers.Database+UpdateItemRequest",
                              "Managers.Characters+CompactListRequest", "Definitions.Skill"}) {
        EXPECT_TRUE(names.contains(known)) << "the header scan did not find " << known;
    }
}
