#pragma once
// Each attacking character's last ended town assault, kept in memory until
// its next assault ends or the server stops. Pending: the town assault code
// sets the records when an assault battle ends; the chat consumes one town
// notice per holder from them.

#include <map>
#include <set>
#include <string>
#include <vector>

class AssaultRecord {
public:
    std::string townName;
    std::vector<std::string> holders;  // the town's three holders at the time of the assault
    bool won = false;
    bool conquestTaken = false;
    bool rewardTaken = false;
    std::set<std::string> noticesTaken;  // holders that already got the town notice
};

class AssaultRecords {
public:
    // By the attacker's character ID.
    static inline std::map<int, AssaultRecord> records;
    // Back to the values of a fresh process; each test starts from them.
    static void ResetStatics() {
        records = {};
    }

    static AssaultRecord* Find(int characterId) {
        auto found = records.find(characterId);
        return found == records.end() ? nullptr : &found->second;
    }
};
