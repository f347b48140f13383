// Which dialogue files approve a client's statistic change, and the sample
// dialogues as trees.

#include "economy/messages/statistics.h"
#include "platform/graph/dialogue.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The path starts at GAME_SOURCE_DIR, or at the working directory when that is not set. A file
// that cannot be opened gives an empty string instead of an error, so a wrong root shows up as
// failed expectations in the tests that need a valid tree.
std::string ReadDialogue(const std::string& name) {
    const char* root = std::getenv("GAME_SOURCE_DIR");
    std::ifstream in(std::string(root ? root : ".") + "/data/dialogues/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(DialogueApproval, OnlyAChangeStatStepOfAValidTreeApproves) {
    // The smallest approving file here; several refused cases below are built by wrapping, padding
    // or cutting this text.
    const std::string step =
        R"({"start":1,"nodes":[{"id":1,"type":"action","action":{"type":"Client.ChangeStat","stat":"G3","value":1}}]})";
    struct Case {
        const char* name;
        std::string file;
        bool approves;
    };
    // The case without an id puts a bare say node before the action node cut out of step, so a
    // matching step does not make up for an invalid neighbour. The padded case adds only trailing
    // spaces, which JSON ignores, so its size alone refuses it. The id 99999999999 is past
    // 2147483647.
    const std::vector<Case> cases = {
        {"the step", step, true},
        {"the sample's first dialogue", ReadDialogue("dialogue_1.DT"), true},
        {"the key only in a text", ReadDialogue("dialogue_4.DT"), false},
        {"another value", R"({"nodes":[{"id":1,"type":"action","action":{"type":"Client.ChangeStat","stat":"G3","value":2}}]})", false},
        {"the value as text", R"({"nodes":[{"id":1,"type":"action","action":{"type":"Client.ChangeStat","stat":"G3","value":"1"}}]})", false},
        {"the value as a fraction", R"({"nodes":[{"id":1,"type":"action","action":{"type":"Client.ChangeStat","stat":"G3","value":1.5}}]})", false},
        {"another step", R"({"nodes":[{"id":1,"type":"action","action":{"type":"Client.Other","stat":"G3","value":1}}]})", false},
        {"a say node with the settings", R"({"nodes":[{"id":1,"type":"say","action":{"type":"Client.ChangeStat","stat":"G3","value":1}}]})", false},
        {"an action without its step", R"({"nodes":[{"id":1,"type":"action"}]})", false},
        {"a node without an id beside the step", R"({"nodes":[{"type":"say"},)" + step.substr(step.find("{\"id\""), std::string::npos), false},
        {"not JSON", "G3 1 Client.ChangeStat", false},
        {"nested too deep", std::string(40, '[') + step + std::string(40, ']'), false},
        {"larger than the limit", step + std::string(Graph::DialogueTree::MaxBytes, ' '), false},
        {"nodes not a list", R"({"nodes":{"id":1}})", false},
        {"an id past 32 bits", R"({"nodes":[{"id":99999999999,"type":"action","action":{"type":"Client.ChangeStat","stat":"G3","value":1}}]})", false},
    };
    // All cases ask for the same change, G3 by 1, so the file alone decides the answer.
    for (const auto& c : cases) EXPECT_EQ(SetStatisticCommand::Approves(c.file, "G3", 1), c.approves) << c.name;
}

TEST(DialogueApproval, EverySampleDialogueIsAValidTree) {
    for (int id = 1; id <= 20; ++id) {
        // Parse fills this with its reason, which is printed after the dialogue's number on
        // failure.
        std::string error;
        EXPECT_TRUE(Graph::DialogueTree::Parse(ReadDialogue(fmt::format("dialogue_{}.DT", id)), error)) << id << error;
    }
}

}  // namespace
