// Encode and decode of three typical payloads: a small command, a character
// record of about 40 members with lists, and a list of 100 chat messages.
// bench/mono/run times the framework's formatter on the same objects.

#include "platform/nrbf/nrbf.h"

#include <benchmark/benchmark.h>

#include <string>

namespace BenchNrbf {

class SmallCommand : public Reflect::Object {
public:
    std::string Nickname = "hero";
    int Tries = 3;
    // The field list is separate from the declarations above, so a new member needs its own FIELD
    // entry here to be reflected.
    REFLECT(SmallCommand, "BenchSmallCommand", FIELD(Nickname), FIELD(Tries))
};
REFLECT_DEFINE(SmallCommand)

class Item : public Reflect::Object {
public:
    int Id = 0;
    int Level = 0;
    std::string Name;
    float Bonus = 0;
    REFLECT(Item, "Bench.Item", FIELD(Id), FIELD(Level), FIELD(Name), FIELD(Bonus))
};
REFLECT_DEFINE(Item)

class Character : public Reflect::Object {
public:
    int ID = 0;
    std::string Name, CharacterClass;
    int Gender = 0, Face = 0, FaceColor = 0, Hair = 0, HairColor = 0;
    std::int64_t Experience = 0;
    int Level = 0, Points = 0, Gold = 0, Crystals = 0, Glory = 0, Rating = 0, Place = 0;
    float Strength = 0, Intelligence = 0, Constitution = 0, Agility = 0, Health = 0, Mana = 0;
    bool IsVip = false;
    std::int64_t VipEnds = 0;
    Sys::DateTime LastLogin;
    int DailyGift = 0, Chapter = 0, Town = 0;
    std::string Guild, Title;
    int Wins = 0, Losses = 0, Draws = 0, Kills = 0, Deaths = 0;
    std::vector<int> Skills, Achievements;
    // Items are held by pointer, so this list leads to further reflected objects, while the lists
    // around it hold plain numbers and strings.
    std::vector<std::shared_ptr<Item>> Items;
    std::vector<std::string> Friends;
    std::vector<int> Equipment;
    // Names all 40 members in the order they are declared. Adding or dropping one changes the
    // payload being measured, so timings from before and after such a change can't be compared.
    REFLECT(Character, "Bench.Character", FIELD(ID), FIELD(Name), FIELD(CharacterClass), FIELD(Gender), FIELD(Face),
            FIELD(FaceColor), FIELD(Hair), FIELD(HairColor), FIELD(Experience), FIELD(Level), FIELD(Points),
            FIELD(Gold), FIELD(Crystals), FIELD(Glory), FIELD(Rating), FIELD(Place), FIELD(Strength),
            FIELD(Intelligence), FIELD(Constitution), FIELD(Agility), FIELD(Health), FIELD(Mana), FIELD(IsVip),
            FIELD(VipEnds), FIELD(LastLogin), FIELD(DailyGift), FIELD(Chapter), FIELD(Town), FIELD(Guild),
            FIELD(Title), FIELD(Wins), FIELD(Losses), FIELD(Draws), FIELD(Kills), FIELD(Deaths), FIELD(Skills),
            FIELD(Achievements), FIELD(Items), FIELD(Friends), FIELD(Equipment))
};
REFLECT_DEFINE(Character)

class ChatMessage : public Reflect::Object {
public:
    int ID = 0;
    int SenderId = 0;
    std::string Sender, Text;
    std::int64_t Time = 0;
    int Channel = 0;
    bool IsRead = false;
    REFLECT(ChatMessage, "Bench.ChatMessage", FIELD(ID), FIELD(SenderId), FIELD(Sender), FIELD(Text), FIELD(Time),
            FIELD(Channel), FIELD(IsRead))
};
REFLECT_DEFINE(ChatMessage)

class ChatHistory : public Reflect::Object {
public:
    std::vector<std::shared_ptr<ChatMessage>> Messages;
    REFLECT(ChatHistory, "Bench.ChatHistory", FIELD(Messages))
};
REFLECT_DEFINE(ChatHistory)

Character MakeCharacter() {
    // Every value is fixed, so the encode and decode benchmarks work on equal records and repeated
    // runs stay comparable.
    Character c;
    c.ID = 1042;
    // Cyrillic letters take two bytes each in UTF-8, so these 8 letters make 16 bytes and the
    // string's size differs from its letter count.
    c.Name = "Странник";
    c.CharacterClass = "Knight";
    c.Gender = 1;
    c.Face = 3;
    c.FaceColor = 2;
    c.Hair = 5;
    c.HairColor = 4;
    c.Experience = 123456789;
    c.Level = 42;
    c.Points = 7;
    c.Gold = 99999;
    c.Crystals = 250;
    c.Glory = 1800;
    c.Rating = 1500;
    c.Place = 17;
    c.Strength = 120.5f;
    c.Intelligence = 80.25f;
    c.Constitution = 95;
    c.Agility = 60;
    c.Health = 2500;
    c.Mana = 800;
    c.IsVip = true;
    c.VipEnds = 1767225600;
    c.LastLogin = {638400000000000000, Sys::DateTimeKind::Utc};
    c.DailyGift = 3;
    c.Chapter = 4;
    c.Town = 2;
    c.Guild = "Орден";
    c.Title = "Champion";
    c.Wins = 310;
    c.Losses = 120;
    c.Draws = 5;
    c.Kills = 1024;
    c.Deaths = 512;
    for (int i = 0; i < 10; ++i) c.Skills.push_back(100 + i);
    for (int i = 0; i < 20; ++i) c.Achievements.push_back(i * 3);
    // Twelve separate objects, not one shared by all entries. For i = 4 the item has Id 5004,
    // Level 4, the name "item 4" and Bonus 2.0.
    for (int i = 0; i < 12; ++i) {
        auto item = std::make_shared<Item>();
        item->Id = 5000 + i;
        item->Level = i;
        item->Name = "item " + std::to_string(i);
        item->Bonus = 0.5f * static_cast<float>(i);
        c.Items.push_back(item);
    }
    for (int i = 0; i < 5; ++i) c.Friends.push_back("friend" + std::to_string(i));
    for (int i = 0; i < 8; ++i) c.Equipment.push_back(7000 + i);
    return c;
}

// Builds 100 messages whose senders repeat every seven: i = 9 gives SenderId 12, "player2",
// Channel 0 and IsRead false. Sender number and name both come from i % 7, so they stay in step.
ChatHistory MakeChat() {
    ChatHistory h;
    for (int i = 0; i < 100; ++i) {
        auto m = std::make_shared<ChatMessage>();
        m->ID = i;
        m->SenderId = 10 + i % 7;
        // Equal names are built anew for each message, so the strings repeat in value but don't
        // share storage.
        m->Sender = "player" + std::to_string(i % 7);
        m->Text = "сообщение номер " + std::to_string(i);
        m->Time = 1767225600 + i;
        m->Channel = i % 3;
        m->IsRead = i % 2 == 0;
        h.Messages.push_back(m);
    }
    return h;
}

// Times only the writing, since the caller has built the object before the loop starts. The buffer
// lives outside the loop, so after the first pass its memory can be reused and growth weighs
// little in the average.
template <class T>
void Encode(benchmark::State& state, const T& object) {
    std::vector<std::uint8_t> out;
    std::string error;
    for (auto _ : state) {
        out.clear();
        // SkipWithError marks the run as failed and ends the loop at its next check; the rest of
        // this pass still runs.
        if (!Nrbf::Write(object, out, error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(out.data());
    }
    // Taken from the last pass. Each pass encodes the same unchanged object, so this is the size
    // of one payload and not a sum.
    state.counters["bytes"] = static_cast<double>(out.size());
}

// Prepares the payload once, ahead of the loop, so the cost of encoding stays out of the decode
// time.
template <class T>
void Decode(benchmark::State& state, const T& object) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    Nrbf::Write(object, bytes, error);
    for (auto _ : state) {
        // Read is given the bytes but not T, so the class to build has to come from the payload
        // itself. The result is released at the end of each pass, which puts freeing the decoded
        // objects into the measured time too.
        auto read = Nrbf::Read(bytes, error);
        if (!read) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(read.get());
    }
}

// The temporary object lives until the call returns, so the reference taken by Encode or Decode
// stays valid for the whole loop. The same holds for the wrappers below.
void BM_EncodeSmallCommand(benchmark::State& state) { Encode(state, SmallCommand{}); }
void BM_DecodeSmallCommand(benchmark::State& state) { Decode(state, SmallCommand{}); }
void BM_EncodeCharacter(benchmark::State& state) { Encode(state, MakeCharacter()); }
void BM_DecodeCharacter(benchmark::State& state) { Decode(state, MakeCharacter()); }
void BM_EncodeChat100(benchmark::State& state) { Encode(state, MakeChat()); }
void BM_DecodeChat100(benchmark::State& state) { Decode(state, MakeChat()); }

BENCHMARK(BM_EncodeSmallCommand);
BENCHMARK(BM_DecodeSmallCommand);
BENCHMARK(BM_EncodeCharacter);
BENCHMARK(BM_DecodeCharacter);
BENCHMARK(BM_EncodeChat100);
BENCHMARK(BM_DecodeChat100);

}  // namespace BenchNrbf

BENCHMARK_MAIN();
