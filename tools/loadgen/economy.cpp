// Seeded players trading against the game over TCP: each signs in, selects
// its character and then, --rate times a second, buys goods or chests for
// crystals, sells a bag item for gold, opens a chest or takes a reward (its
// notice's, its daily gift). The tool keeps each player's bag from the
// inventory events, so what it sells or opens is what the server holds.
// A player whose connection ends (the server stopped, a sign-in the back
// end failed) signs in again a second later, for as long as the run lasts:
// the server may be killed and started again under it. Whether money and
// items came out right is for the database to tell (bench/economy); this
// side counts what it asked for.

#include "tools/loadgen/loadgen.h"
#include "tools/loadgen/peer.h"

#include "platform/nrbf/nrbf.h"
#include "platform/wire/wire.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace LoadGen {

// The game's classes as the server writes and reads them.
class LoadProperty {
public:
    std::int32_t ID = 0;
    std::int32_t Index = 0;
    std::int32_t Slot = 0;
    std::int32_t Prototype = 0;
    std::int32_t Amount = 0;
    std::vector<std::int32_t> Bonuses;
    std::int32_t Shank = 0;
    std::int32_t Account = 0;
    std::optional<std::int32_t> Character;
    std::int32_t EnhancedStrength = 0;
    std::int32_t EnhancedIntelligence = 0;
    std::int32_t EnhancedConstitution = 0;
    std::int32_t RequestIndex = 0;
    REFLECT(LoadProperty, "Models.Property", FIELD(ID), FIELD(Index), FIELD(Slot), FIELD(Prototype), FIELD(Amount),
            FIELD(Bonuses), FIELD(Shank), FIELD(Account), FIELD(Character), FIELD(EnhancedStrength),
            FIELD(EnhancedIntelligence), FIELD(EnhancedConstitution), FIELD(RequestIndex))
};
REFLECT_DEFINE(LoadProperty)

class SetProperiesEvent : public Reflect::Object {
public:
    std::vector<std::shared_ptr<LoadProperty>> Properties;
    REFLECT(SetProperiesEvent, "SetProperiesEvent", PROPERTY(Properties))
};
REFLECT_DEFINE(SetProperiesEvent)

class SetPropertyEvent : public Reflect::Object {
public:
    std::optional<std::int32_t> Character;
    std::uint16_t Index = 0;
    std::uint16_t Slot = 0;
    std::int32_t Prototype = 0;
    std::uint16_t EnhancedStrength = 0;
    std::uint16_t EnhancedIntelligence = 0;
    std::uint16_t EnhancedConstitution = 0;
    std::int32_t Amount = 0;
    std::vector<std::int32_t> Bonuses;
    std::uint16_t Shank = 0;
    REFLECT(SetPropertyEvent, "SetPropertyEvent", PROPERTY(Character), FIELD(Index), PROPERTY(Slot), PROPERTY(Prototype),
            PROPERTY(EnhancedStrength), PROPERTY(EnhancedIntelligence), PROPERTY(EnhancedConstitution),
            PROPERTY(Amount), PROPERTY(Bonuses), PROPERTY(Shank))
};
REFLECT_DEFINE(SetPropertyEvent)

class RemovePropertyEvent : public Reflect::Object {
public:
    std::shared_ptr<LoadProperty> Property;
    REFLECT(RemovePropertyEvent, "RemovePropertyEvent", FIELD(Property))
};
REFLECT_DEFINE(RemovePropertyEvent)

class BuyStuffCommand : public Reflect::Object {
public:
    std::int32_t Prototype = 0;
    std::int32_t Price = 0;
    REFLECT(BuyStuffCommand, "BuyStuffCommand", FIELD(Prototype), FIELD(Price))
};
REFLECT_DEFINE(BuyStuffCommand)

class BuyChestsCommand : public Reflect::Object {
public:
    std::int32_t Prototype = 0;
    std::int32_t Option = 0;
    REFLECT(BuyChestsCommand, "BuyChestsCommand", FIELD(Prototype), FIELD(Option))
};
REFLECT_DEFINE(BuyChestsCommand)

class BreakCommand : public Reflect::Object {
public:
    std::int32_t PropertyIndex = 0;
    bool sendBack = false;
    REFLECT(BreakCommand, "BreakCommand", FIELD(PropertyIndex), FIELD(sendBack))
};
REFLECT_DEFINE(BreakCommand)

class OpenChestCommand : public Reflect::Object {
public:
    std::int32_t Index = 0;
    std::int32_t justOpen = -1;
    std::int32_t place = 0;
    REFLECT(OpenChestCommand, "OpenChestCommand", FIELD(Index), FIELD(justOpen), FIELD(place))
};
REFLECT_DEFINE(OpenChestCommand)

class AddItemsCommand : public Reflect::Object {
public:
    std::vector<std::vector<std::int32_t>> items;
    REFLECT(AddItemsCommand, "AddItemsCommand", FIELD(items))
};
REFLECT_DEFINE(AddItemsCommand)

class GetDailyGiftCommand : public Reflect::Object {
public:
    REFLECT(GetDailyGiftCommand, "GetDailyGiftCommand")
};
REFLECT_DEFINE(GetDailyGiftCommand)

namespace {

// The sample game data's goods: sold for crystals, the first two sold back
// for gold; the chest is sold for crystals and opened at any level.
constexpr std::int32_t Goods[] = {43, 44, 404};
constexpr std::int32_t Chest = 243;

enum Op { Buy, BuyChests, Sell, Open, Notice, Gift, OpCount };
const char* const OpNames[] = {"buy", "buy_chests", "sell", "open_chest", "notice_reward", "daily_gift"};

struct Item {
    std::int32_t prototype = 0, amount = 0, slot = 0;
};

// One seeded player across its connections; everything of it runs on its
// io_context's thread.
struct Player {
    int index = 0;
    std::string nickname, character;
    asio::io_context* io = nullptr;
    std::shared_ptr<Peer> peer;
    std::shared_ptr<asio::steady_timer> timer;
    enum class Stage { Away, SigningIn, Playing } stage = Stage::Away;
    Clock::time_point stageSince = Clock::now();
    std::map<int, Item> bag;
    bool everIn = false;
    std::mt19937 random;
};

std::shared_ptr<Reflect::Object> EventOf(std::span<const std::uint8_t> body) {
    Wire::Reader r(body);
    const std::uint32_t length = r.PackedUInt();
    if (!r.Ok() || length == 0 || r.Remaining() < length - 1) return nullptr;
    std::string error;
    return Nrbf::Read(body.subspan(body.size() - r.Remaining(), length - 1), error);
}

struct Economy {
    Economy(Pool& pool, const EconomyOptions& o)
        : o(o), endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(o.port)) {
        std::random_device seed;
        for (int i = 0; i < o.players; ++i) {
            auto p = std::make_shared<Player>();
            p->index = i;
            p->nickname = o.prefix + std::to_string(i);
            p->character = o.prefix + "c" + std::to_string(i);
            p->io = &pool.Next();
            p->timer = std::make_shared<asio::steady_timer>(*p->io);
            p->random.seed(seed());
            players.push_back(p);
        }
        for (auto& p : players) {
            // Spread over the first second, so the sign-ins do not come at once.
            const auto first = std::chrono::milliseconds(p->random() % 1000);
            asio::post(*p->io, [this, p, first] { Tick(p, first); });
        }
    }

    std::chrono::milliseconds Interval(Player& p) const {
        // Jittered around the rate, so the players do not move in step.
        const double ms = 1000.0 / o.rate * (0.5 + static_cast<double>(p.random() % 1000) / 1000.0);
        return std::chrono::milliseconds(static_cast<long>(ms));
    }

    void Tick(const std::shared_ptr<Player>& p, std::chrono::milliseconds after) {
        p->timer->expires_after(after);
        p->timer->async_wait([this, p](const asio::error_code& ec) {
            if (ec || stop) return;
            Step(*p);
            Tick(p, p->stage == Player::Stage::Playing ? Interval(*p) : std::chrono::milliseconds(250));
        });
    }

    void Step(Player& p) {
        const auto since = Clock::now() - p.stageSince;
        switch (p.stage) {
            case Player::Stage::Away:
                if (since >= std::chrono::seconds(1)) Connect(p);
                return;
            case Player::Stage::SigningIn:
                // An answer the back end lost: the sign-in is tried afresh.
                if (since >= std::chrono::seconds(20)) Leave(p);
                return;
            case Player::Stage::Playing: Act(p); return;
        }
    }

    void Connect(Player& p) {
        // Spread over addresses, each under the server's limit per address.
        auto peer = std::make_shared<Peer>(*p.io, SourceAddress(p.index % o.sources));
        p.peer = peer;
        p.stage = Player::Stage::SigningIn;
        p.stageSince = Clock::now();
        p.bag.clear();
        ++signIns;
        const auto signIn = SignInBody(p.nickname, SeededSecret(p.nickname));
        SelectCharCommand select;
        select.charName = p.character;
        const auto selectBody = Envelope(select);
        Player* player = &p;
        peer->onAccept = [signIn](Peer& peer) {
            peer.SendReady();
            peer.SendMessage(signIn);
        };
        peer->onClose = [this, player](Peer& closed) {
            if (player->peer.get() != &closed) return;
            if (player->stage == Player::Stage::Playing) ++dropped;
            player->stage = Player::Stage::Away;
            player->stageSince = Clock::now();
        };
        peer->onBody = [this, player, selectBody](Peer& peer, Answer a, std::span<const std::uint8_t> body) {
            if (player->peer.get() != &peer) return;
            if (a == Answer::Logged && player->stage == Player::Stage::SigningIn) {
                peer.SendMessage(selectBody);
            } else if (a == Answer::LoginError) {
                ++refused;
                peer.Close();
            } else if (a == Answer::Echo && Inventory(*player, body) && player->stage != Player::Stage::Playing) {
                // In with the whole inventory, as a client shows it.
                ++selected;
                player->everIn = true;
                player->stage = Player::Stage::Playing;
                player->stageSince = Clock::now();
            }
        };
        peer->Start(endpoint);
    }

    void Leave(Player& p) {
        if (p.peer) p.peer->Close();
        p.stage = Player::Stage::Away;
        p.stageSince = Clock::now();
    }

    // Keeps the bag from an inventory event; true for the whole inventory.
    bool Inventory(Player& p, std::span<const std::uint8_t> body) {
        const bool all = Mentions(body, "SetProperiesEvent");
        const bool one = !all && Mentions(body, "SetPropertyEvent");
        const bool gone = !all && !one && Mentions(body, "RemovePropertyEvent");
        if (!all && !one && !gone) return false;
        auto event = EventOf(body);
        if (auto* list = dynamic_cast<SetProperiesEvent*>(event.get())) {
            p.bag.clear();
            for (const auto& item : list->Properties)
                if (item) p.bag[item->Index] = {item->Prototype, item->Amount, item->Slot};
            return true;
        } else if (auto* changed = dynamic_cast<SetPropertyEvent*>(event.get())) {
            p.bag[changed->Index] = {changed->Prototype, changed->Amount, changed->Slot};
        } else if (auto* removed = dynamic_cast<RemovePropertyEvent*>(event.get())) {
            if (removed->Property) p.bag.erase(removed->Property->Index);
        } else {
            ++unreadable;
        }
        return false;
    }

    // A bag item (not worn, some pieces left) that matches; -1 for none.
    int Pick(Player& p, const std::function<bool(const Item&)>& matches) {
        std::vector<int> found;
        for (const auto& [index, item] : p.bag)
            if (item.slot == 0 && item.amount > 0 && matches(item)) found.push_back(index);
        if (found.empty()) return -1;
        return found[p.random() % found.size()];
    }

    void Act(Player& p) {
        const int roll = static_cast<int>(p.random() % 100);
        Op op = roll < 25 ? Buy : roll < 40 ? BuyChests : roll < 65 ? Sell : roll < 90 ? Open : roll < 97 ? Notice : Gift;
        std::vector<std::uint8_t> body;
        if (op == Sell) {
            const int index = Pick(p, [](const Item& item) { return item.prototype != Chest; });
            if (index < 0) op = Buy;
            else {
                BreakCommand c;
                c.PropertyIndex = index;
                body = Envelope(c);
            }
        }
        if (op == Open) {
            const int index = Pick(p, [](const Item& item) { return item.prototype == Chest; });
            if (index < 0) op = BuyChests;
            else {
                OpenChestCommand c;
                c.Index = index;
                body = Envelope(c);
            }
        }
        if (op == Buy) {
            BuyStuffCommand c;
            c.Prototype = Goods[p.random() % std::size(Goods)];
            body = Envelope(c);
        } else if (op == BuyChests) {
            BuyChestsCommand c;
            c.Prototype = Chest;
            c.Option = static_cast<std::int32_t>(p.random() % 3);
            body = Envelope(c);
        } else if (op == Notice) {
            AddItemsCommand c;
            c.items = o.reward;
            body = Envelope(c);
        } else if (op == Gift) {
            body = Envelope(GetDailyGiftCommand());
        }
        ++sent[op];
        p.peer->SendMessage(body);
    }

    // Stops every timer and closes the players, each on its own thread.
    void Stop() {
        stop = true;
        std::atomic<std::size_t> left{players.size()};
        for (auto& p : players) {
            asio::post(*p->io, [p, &left] {
                p->timer->cancel();
                if (p->peer) Forget(*p->peer);
                --left;
            });
        }
        while (left > 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    // The players for whom f holds, read on their threads.
    int CountOf(const std::function<bool(const Player&)>& f) {
        std::atomic<int> n{0};
        std::atomic<std::size_t> left{players.size()};
        for (auto& p : players) {
            asio::post(*p->io, [p, &f, &n, &left] {
                n += f(*p);
                --left;
            });
        }
        while (left > 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return n;
    }
    int Playing() {
        return CountOf([](const Player& p) { return p.stage == Player::Stage::Playing; });
    }

    const EconomyOptions& o;
    tcp::endpoint endpoint;
    std::vector<std::shared_ptr<Player>> players;
    std::atomic<bool> stop{false};
    std::array<std::atomic<long>, OpCount> sent{};
    std::atomic<long> signIns{0}, selected{0}, refused{0}, dropped{0}, unreadable{0};
};

}  // namespace

int RunEconomy(const EconomyOptions& o) {
    Pool pool(o.threads);
    Economy economy(pool, o);
    const auto start = Clock::now();
    int most = 0;
    long last = -1;
    // A line every 10 s, so a long run shows how it goes.
    while (Clock::now() - start < std::chrono::duration<double>(o.seconds)) {
        Sleep(std::min(1.0, o.seconds));
        const auto at = std::chrono::duration<double>(Clock::now() - start).count();
        const int playing = economy.Playing();
        most = std::max(most, playing);
        if (static_cast<long>(at) / 10 != last) {
            last = static_cast<long>(at) / 10;
            long ops = 0;
            for (auto& n : economy.sent) ops += n;
            std::printf("loadgen economy: %.0f s, %d of %d players in, %ld operations asked\n", at, playing,
                        o.players, ops);
            std::fflush(stdout);
        }
    }
    const int playing = economy.Playing();
    const int everIn = economy.CountOf([](const Player& p) { return p.everIn; });
    economy.Stop();
    Sleep(0.3);
    pool.Stop();
    long ops = 0;
    std::printf("loadgen result: mode=economy players=%d ever_in=%d playing_at_end=%d most_playing=%d", o.players,
                everIn, playing, most);
    for (int op = 0; op < OpCount; ++op) {
        std::printf(" %s=%ld", OpNames[op], economy.sent[op].load());
        ops += economy.sent[op];
    }
    std::printf(" asked=%ld sign_ins=%ld selected=%ld refused=%ld dropped=%ld unreadable=%ld\n", ops,
                economy.signIns.load(), economy.selected.load(), economy.refused.load(), economy.dropped.load(),
                economy.unreadable.load());
    std::fflush(stdout);
    // Every player in at some point, and the bag events understood.
    return everIn == o.players && ops > 0 && economy.unreadable == 0 ? 0 : 1;
}

}  // namespace LoadGen
