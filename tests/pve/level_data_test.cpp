// The sample levels as data: what a player needs to win each one is there,
// whatever a run draws. The sample-levels test plays them through.

#include "persistence/definitions/definitions_holder.h"
#include "pve/pve.h"
#include "tests/persistence/definitions/sample.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using Document = Models::DefinitionsHolder;

// Lets callers loop over a room's five wave sets, which are separate fields. The index must be 0
// to 4, and the pointer refers into the room, so it lives no longer than the document.
const std::vector<Definitions::WaveOrder>* Sets(const Definitions::Room& room, int i) {
    const std::vector<Definitions::WaveOrder>* sets[] = {&room.RoomWaves, &room.RoomWaves2, &room.RoomWaves3,
                                                         &room.RoomWaves4, &room.RoomWaves5};
    return sets[i];
}

// The rooms a run that starts at this row reaches through the level's
// exits, the start room first.
std::vector<const Definitions::Room*> Reachable(const Document& document, const Definitions::MapLevel& level,
                                                int start) {
    // Gives a row only if this level lists it and it has a room. Any other exit number yields
    // null, which closes that way out of the room.
    auto ours = [&](int id) -> const Definitions::RoomTransitions* {
        const auto* row = std::find(level.Transitions.begin(), level.Transitions.end(), id) != level.Transitions.end()
                              ? document.MapRoomTransitions.Get(id)
                              : nullptr;
        return row && row->FromRoom != 0 ? row : nullptr;
    };
    std::vector<const Definitions::Room*> rooms;
    // Exits may lead back to rows already visited; this set keeps the walk finite. It holds rows
    // and not rooms, so a room used by two reached rows is returned twice.
    std::set<int> seen{start};
    for (std::vector<int> queue{start}; !queue.empty();) {
        const auto* row = ours(queue.front());
        queue.erase(queue.begin());
        if (!row) continue;
        if (const auto* room = document.MapRooms.Get(row->FromRoom)) rooms.push_back(room);
        for (int next : {row->ToTop, row->ToRight, row->ToBottom, row->ToLeft})
            if (ours(next) && seen.insert(next).second) queue.push_back(next);
    }
    return rooms;
}

// The rows a run may start at: those marked, or the level's first room.
std::vector<int> Starts(const Document& document, const Definitions::MapLevel& level) {
    // Rows are taken in the order of the document's table, not of the level's own list, and that
    // order decides which one is first when none is marked.
    std::vector<int> marked, any;
    for (const auto& row : document.MapRoomTransitions)
        if (row.FromRoom != 0 &&
            std::find(level.Transitions.begin(), level.Transitions.end(), row.ID) != level.Transitions.end()) {
            any.push_back(row.ID);
            if (row.StartRoom) marked.push_back(row.ID);
        }
    if (!marked.empty()) return marked;
    // Without a marked row only one start is kept; an empty result means that the level has no
    // usable row at all.
    if (!any.empty()) any.resize(1);
    return any;
}

// A monster that "It Will Not Die" is knocked out, never killed.
bool CanDie(const Document& document, int monster) {
    const auto* row = document.MapMonsters.Get(monster);
    // An unknown monster counts as one that cannot die, so a broken reference lowers the kill
    // count rather than raising it.
    if (!row) return false;
    for (int skill : row->Skills) {
        const auto* s = document.MapMonsterSkills.Get(skill);
        const auto* effect = s ? document.EffectOf(s->Effect) : nullptr;
        if (effect && effect->UID == "ItWillNotDieEffect") return false;
    }
    return true;
}

// The fewest deaths that count for the goal in one room, over its draws.
int FewestKills(const Document& document, const Definitions::Room& room, const std::vector<int>& ids) {
    // Takes the minimum over the five sets: with 3, 2, 4, 2 and 5 countable deaths the answer is
    // 2. A single empty set brings it to 0. An empty id list means that any monster which can die
    // counts.
    int fewest = 1 << 30;
    for (int i = 0; i < 5; ++i) {
        int kills = 0;
        for (const auto& entry : *Sets(room, i))
            if (const auto* wave = document.MapWaves.Get(entry.Wave))
                for (int monster : wave->Monsters)
                    kills += CanDie(document, monster) &&
                             (ids.empty() || std::find(ids.begin(), ids.end(), monster) != ids.end());
        fewest = std::min(fewest, kills);
    }
    return fewest;
}

// A missing row gives a null value, and a file that is absent or does not parse gives a discarded
// one, since parse is told not to throw. Neither is an object, so callers check is_object().
// GAME_SOURCE_DIR must be set in the environment.
nlohmann::json DialogueFile(const Document& document, int id, const std::string& suffix = "") {
    const auto* row = document.Dialogs.Get(id);
    if (!row) return {};
    auto path = row->DtFile;
    // The suffix goes before the last dot, so "a/b.json" with "_en" becomes "a/b_en.json".
    if (!suffix.empty()) path.insert(path.rfind('.'), suffix);
    std::ifstream in(std::string(std::getenv("GAME_SOURCE_DIR")) + "/data/" + path);
    return nlohmann::json::parse(in, nullptr, false);
}

// The dialogues a battle dialogue reaches through its switch steps, itself included.
std::set<int> Reached(const Document& document, int first) {
    // Doubles as the guard against dialogues that switch back to each other. A number is added
    // before its file is read, so one without a readable file is still in the result.
    std::set<int> reached;
    std::vector<int> queue{first};
    while (!queue.empty()) {
        const int id = queue.back();
        queue.pop_back();
        if (!reached.insert(id).second) continue;
        const auto file = DialogueFile(document, id);
        if (!file.is_object()) continue;
        for (const auto& node : file.value("nodes", nlohmann::json::array())) {
            const auto action = node.value("action", nlohmann::json::object());
            if (action.value("type", "") != "Client.SwitchDialogue") continue;
            const auto next = action.value("next", nlohmann::json());
            // The next dialogue may be written as a string or as a number, so "12" and 12 lead to
            // the same one.
            queue.push_back(next.is_string() ? std::atoi(next.get<std::string>().c_str()) : next.get<int>());
        }
    }
    return reached;
}

TEST(SampleLevels, EveryRoomAndGoalOfEveryLevelCanBeMetWhateverTheDraw) {
    const auto document = SampleDocument::Holder();
    ASSERT_TRUE(document);
    for (const auto& room : document->MapRooms) {
        int filled = 0;
        // A run draws one of the five sets, so a room with three filled would be empty in 2 of 5
        // draws. Either all are filled or the room has no fights at all.
        for (int i = 0; i < 5; ++i) filled += !Sets(room, i)->empty();
        EXPECT_TRUE(filled == 0 || filled == 5) << "room " << room.ID << " comes up empty in " << 5 - filled << " of 5";
    }
    for (const auto& level : document->MapLevels) {
        SCOPED_TRACE("level " + std::to_string(level.ID));
        for (int id : level.Transitions) {
            const auto* row = document->MapRoomTransitions.Get(id);
            EXPECT_TRUE(row && document->MapRooms.Get(row->FromRoom)) << "transition " << id << " without a room";
        }
        const auto* goal = document->MapLevelsGoals.Get(level.Goal);
        // The goal is dereferenced below, so a level without one stops the whole test, while the
        // other checks report and carry on.
        ASSERT_NE(goal, nullptr);
        const auto& type = goal->GoalType;
        const auto& ids = goal->GoalIds;
        // An empty list matches nothing here, unlike in FewestKills, so room skill and dialogue
        // goals must name their ids.
        auto listed = [&](int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
        const auto starts = Starts(*document, level);
        EXPECT_FALSE(starts.empty()) << "no room to start in";
        // Whichever room the run starts in, the goal is met in the rooms its
        // exits lead to.
        for (int start : starts) {
            SCOPED_TRACE("starting at " + std::to_string(start));
            const auto rooms = Reachable(*document, level, start);
            // Goal types other than those handled below are checked only for having a start.
            if (type == "ClearRoom") {
                EXPECT_GE(static_cast<int>(rooms.size()), goal->Amount) << "rooms the exits lead to";
            } else if (type == "KillMonsters") {
                int kills = 0;
                // Adds up the worst draw of each room: minima of 2 and 3 guarantee 5 kills,
                // whatever is drawn.
                for (const auto* room : rooms) kills += FewestKills(*document, *room, ids);
                EXPECT_GE(kills, goal->Amount) << "the fewest deaths a draw gives the goal";
            } else if (type == "UseRoomSkill") {
                bool placed = false;
                for (const auto* room : rooms) {
                    const auto* object = document->MapRoomObjects.Get(room->Object);
                    // The chance must be above 100, the object's skill must be on the goal's list,
                    // and the game's own progress check must accept that skill.
                    placed |= object && room->ObjectChance > 100 && listed(object->Skill) &&
                              Managers::PvE::GoalProgress::CheckForRoomSkill(object->Skill);
                }
                EXPECT_TRUE(placed) << "no room always holds an object whose room skill the goal counts";
            } else if (type == "DialogueFinished" || type == "endDialogue") {
                bool told = false;
                for (const auto* room : rooms)
                    for (int id : room->Triggers)
                        if (const auto* trigger = document->BattleTriggers.Get(id);
                            trigger && trigger->Dialogue > 0 && trigger->Type == BattleTriggerType::player_enter_room)
                            for (int reached : Reached(*document, trigger->Dialogue)) told |= listed(reached);
                // Only triggers that fire on entering a room count, since the player cannot miss
                // those. The goal's dialogue may be the first one or any that it switches to.
                EXPECT_TRUE(told) << "no room's entry starts a dialogue that reaches the goal's";
            }
        }
    }
}

// Quests share the dialogue files in turn; no two files say the same or
// take the same steps: what is said, and the nodes without their words.
TEST(SampleLevels, EveryQuestDialogueHasTextsAndStepsOfItsOwn) {
    const auto document = SampleDocument::Holder();
    ASSERT_TRUE(document);
    // A set, because several quests may share a dialogue, which would otherwise be reported as a
    // copy of itself.
    std::set<int> dialogues;
    for (const auto& quest : document->MapQuests)
        if (quest.Dialogue > 0) dialogues.insert(quest.Dialogue);
    // Guards against a sample with few or no quest dialogues, for which the loops below would pass
    // without comparing much.
    ASSERT_GE(dialogues.size(), 20u);
    // The maps start afresh for each suffix, so a file is compared only with others of the same
    // language and never with its own translation.
    for (const std::string suffix : {"", "_en"}) {
        std::map<std::string, int> texts, steps;
        for (int id : dialogues) {
            const auto file = DialogueFile(*document, id, suffix);
            ASSERT_TRUE(file.is_object()) << id << suffix;
            auto words = nlohmann::json::array();
            auto nodes = file.value("nodes", nlohmann::json::array());
            // Nodes are taken by reference because the words are removed from them in place. What
            // remains in the array is the bare steps, dumped separately below.
            for (auto& node : nodes)
                for (const char* key : {"actor", "text"})
                    if (node.contains(key)) {
                        words.push_back(node[key]);
                        node.erase(key);
                    }
            // An existing entry is not replaced by emplace, so on a clash the iterator still holds
            // the earlier dialogue's id for the message. The dump sorts object keys, so a
            // different key order in a file does not make it look new.
            const auto [said, freshWords] = texts.emplace(words.dump(), id);
            EXPECT_TRUE(freshWords) << "dialogue " << id << suffix << " says what " << said->second << " says";
            const auto [taken, freshSteps] = steps.emplace(nodes.dump(), id);
            EXPECT_TRUE(freshSteps) << "dialogue " << id << suffix << " takes the steps of " << taken->second;
        }
    }
}

}  // namespace
