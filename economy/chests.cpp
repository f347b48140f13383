// Chests and the free lots of the VIP shop.

#include "core/app.h"
#include "core/characters.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/players.h"
#include "core/scheduler.h"
#include "core/tools.h"
#include "economy/journal.h"
#include "economy/messages/chests.h"
#include "economy/owner.h"
#include "economy/settlement.h"
#include "economy/statistics.h"
#include "economy/vip.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/models/responce.h"
#include "persistence/requests.h"
#include "platform/random/random.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>

namespace {

using RewardItem = OpenChestCommand::RewardItem;
using LotsAnswer = Models::Responce<FreeChestResponce>;
constexpr int WarlockClass = 11;
constexpr int LabyrinthCard = 403;

// Due times of free lots are both written and compared with this clock, so the two uses agree.
int Now() {
    auto* scheduler = App::Manager<Managers::Scheduler>();
    return scheduler ? scheduler->GetTime() : Tools::GetCurrentTimestamp();
}

// Adds one to the statistic; without a statistics manager the event goes uncounted.
void Count(int accountId, int characterId, const char* key) {
    if (auto* statistics = App::Manager<Managers::Statistics>())
        statistics->IncrementStatistic(accountId, characterId, key, 1);
}

// Finds the connection by account at the time of sending, so callbacks need not hold one that may
// have closed; with no connection the event is dropped.
void SendTo(int accountId, const IEvent& event) {
    auto* players = App::Manager<Managers::Players>();
    if (auto to = players ? players->GetConnectionByAccID(accountId) : nullptr) Managers::Characters::Send(to, event);
}

// Item fields are 16 bits wide. A total of 40000 becomes 32767 here, where a plain cast would wrap
// to -25536.
std::int16_t Short(long long value) {
    return static_cast<std::int16_t>(std::clamp<long long>(value, std::numeric_limits<std::int16_t>::min(),
                                                           std::numeric_limits<std::int16_t>::max()));
}

// The characters whose free-lot claim is under way: one at a time, so two
// claims never both read the lot as due.
std::set<int>& LotsInFlight() {
    static std::set<int> inFlight;
    return inFlight;
}

// Asks the back end for the character's free lots; failed tells that no
// answer will come.
void FetchLots(int characterId, std::function<void(FreeChestResponce)> then, std::function<void()> failed = {}) {
    Models::BaseRequest request(characterId);
    App::Request<LotsAnswer>(
        "character/get_free_lots/", &request,
        std::function<void(LotsAnswer)>([then = std::move(then)](LotsAnswer answer) { then(answer.Data); }),
        std::function<void(const std::string&)>([failed = std::move(failed)](const std::string&) {
            // The failure handler is optional, and calling an empty std::function would throw.
            if (failed) failed();
        }));
}

void PostLots(const FreeChestResponce& lots, std::function<void()> done = {},
              std::function<void(const std::string&)> failed = {}) {
    App::Request<std::string>("character/set_free_lots/", &lots,
                              std::function<void(std::string)>([done = std::move(done)](std::string) {
                                  if (done) done();
                              }),
                              std::function<void(const std::string&)>([failed = std::move(failed)](const std::string& r) {
                                  if (failed) failed(r);
                              }));
}

}  // namespace

// Returns an empty list for a null chest. The number of rewards can be below the number of draws,
// because a draw that hits an empty category or an item id of 0 or less is used up without a
// reward.
std::vector<RewardItem> OpenChestCommand::OpenChest(int cls, const Definitions::Chest* chest, int rewardCountModifier) {
    std::vector<RewardItem> rewards;
    if (!chest) return rewards;
    auto& random = Random::Shared();
    // The upper bound of Range is exclusive, hence the + 1 that lets Max_Reward itself come up.
    const int draws = random.Range(chest->Min_Reward, chest->Max_Reward + 1);
    const auto* document = App::Definitions();
    std::vector<int> pool;
    // Weights the categories by repeating their ids: lots of 3 and 1 give a pool of four entries,
    // so the first category is drawn three times in four. A category with zero or negative lots
    // never enters. Nothing is removed after a draw, so a category can come up again.
    for (const auto& category : chest->DropCategory) pool.insert(pool.end(), std::max(0, category.Lots()), category.ID);
    for (int i = 0; i < draws && !pool.empty(); ++i) {
        const int id = pool[static_cast<std::size_t>(random.Range(0, static_cast<int>(pool.size())))];
        // The search always succeeds, since every id in the pool was taken from this same list.
        const auto category = std::find_if(chest->DropCategory.begin(), chest->DropCategory.end(),
                                           [id](const auto& c) { return c.ID == id; });
        if (category->Items.empty()) continue;
        // A copy, so the class-specific swap below does not alter the game data.
        auto reward =
            category->Items[static_cast<std::size_t>(random.Range(0, static_cast<int>(category->Items.size())))];
        const auto* type = document ? document->ItemTypes.Get(reward.Item) : nullptr;
        if (cls == WarlockClass && type && type->WarlockMorph != 0) reward.Item = type->WarlockMorph;
        if (reward.Item <= 0) continue;
        const long long drawn = random.Range(reward.MinAmount, reward.MaxAmount + 1);
        // The bonus is a percentage rounded up: 3 drawn with a modifier of 10 gives 0.3, so 1
        // extra and 4 in all. A modifier of 0 adds nothing.
        const long long extra = static_cast<long long>(std::ceil(static_cast<double>(drawn) * rewardCountModifier / 100.0));
        RewardItem item;
        item.Prototype = Short(reward.Item);
        item.Amount = Short(drawn + extra);
        item.Rarity = category->Rarity;
        item.Ench = reward.MaxEnhance <= 0 ? 0 : random.Range(reward.MinEnhance, reward.MaxEnhance);
        rewards.push_back(std::move(item));
    }
    return rewards;
}

// Only place 0 rolls the chest. Places 1 to 4 give a fixed pair, one item chosen by the place and
// one LabyrinthCard, and any other place gives nothing.
std::vector<RewardItem> OpenChestCommand::RewardsOf(int place, int cls, const Definitions::Chest* chest) {
    const auto fixed = [](int first) {
        return std::vector<RewardItem>{RewardItem(static_cast<std::int16_t>(first), 1),
                                       RewardItem(LabyrinthCard, 1)};
    };
    switch (place) {
        case 0: return OpenChest(cls, chest, 0);
        case 1: return fixed(448);
        case 2: return fixed(447);
        case 3:
        case 4: return fixed(446);
        default: return {};
    }
}

void OpenChestCommand::Execute(const Net::ConnectionPtr& sender) {
    auto owner = Economy::OwnerOf(sender);
    const auto* document = App::Definitions();
    if (!owner.holder || !document) return;
    auto& character = *owner.character;
    const int level = character.Attribute(Definitions::AttributeCode::Level);
    const int cls = character.Class ? character.Class->ID : 0;
    Models::Settlement::Item chestItem;
    const Definitions::Chest* chest = nullptr;
    int chestPlace = 0;
    // The sign of justOpen picks the source: negative opens the inventory item at Index, anything
    // else the chest of the last battle. An inventory chest keeps chestPlace at 0 and so is always
    // rolled.
    if (justOpen < 0) {
        chestItem = owner.holder->GetProperty(Index);
        const auto* type = chestItem ? document->ItemTypes.Get(chestItem->Prototype) : nullptr;
        chest = type ? document->Rewards.Get(type->ChestFor(level)) : nullptr;
    } else {
        // The last finished battle's chest, once; the command's level and place are the client's word.
        if (!character.LastBattlePlace || !character.Class) return;
        // An unpaid chest is never opened here. While the payment is pending, the request is kept
        // to run again; otherwise it is dropped.
        if (!character.ChestUnlockPaid) {
            if (character.ChestUnlockPending) {
                // A copy of the command is stored because this object may be gone by the time the
                // unlock finishes. The connection is held weakly, so a player who has left is not
                // kept connected and the request lapses. A newer request replaces the stored one.
                auto again = std::make_shared<OpenChestCommand>(*this);
                std::weak_ptr<Net::Connection> from = sender;
                character.ChestOpenWaiting = [again, from] {
                    if (auto connection = from.lock()) again->Execute(connection);
                };
            }
            return;
        }
        const auto* row = character.Class->RewardFor(level);
        chest = row ? document->Rewards.Get(row->Chest) : nullptr;
        chestPlace = *character.LastBattlePlace;
    }
    if (!chest) return;
    // Shared, because the grant callbacks fill in the items and the settled handler reads them
    // after this method has returned.
    auto rewards = std::make_shared<std::vector<RewardItem>>(RewardsOf(chestPlace, cls, chest));
    auto op = Models::Settlement::Begin("OpenChest", owner.character, owner.holder);
    // The chest itself is taken in the same settlement as its rewards, so the two stand or fall
    // together.
    if (chestItem && !op->Take(chestItem, 1)) return op->Abandon();
    int gold = 0, crystals = 0;
    // One grant per prototype of a stackable type, as the batch add merges
    // them; each reward is shown the item made for its own prototype.
    std::vector<std::pair<RewardItem, std::vector<std::size_t>>> grants;
    for (std::size_t i = 0; i < rewards->size(); ++i) {
        const auto& r = (*rewards)[i];
        // Gold and crystals are drawn as item prototypes but paid as currency, so they are summed
        // apart from the grants. Negative amounts count as 0.
        if (r.Prototype == Definitions::ItemType::Gold) gold += std::max<int>(0, r.Amount);
        else if (r.Prototype == Definitions::ItemType::Crystals) crystals += std::max<int>(0, r.Amount);
        else {
            auto same = std::find_if(grants.begin(), grants.end(),
                                     [&](const auto& g) { return g.first.Prototype == r.Prototype; });
            // Draws of 2 and 3 of one stackable prototype at positions 0 and 4 become one grant of
            // 5 with positions 0 and 4. Prototypes that do not stack keep a grant for each draw.
            if (same != grants.end() && Models::PropertiesHolder::Stackable(r.Prototype)) {
                same->first.Amount = Short(same->first.Amount + r.Amount);
                same->second.push_back(i);
            } else {
                grants.push_back({r, {i}});
            }
        }
    }
    bool reserved = op->Give(gold, crystals);
    for (const auto& [grant, positions] : grants) {
        // The positions are copied by an init-capture, as C++17 does not let a lambda capture a
        // structured binding by name. Each position gets its own copy of the item made.
        auto callback = [rewards, positions = positions](const Models::Settlement::Item& item) {
            for (auto i : positions) (*rewards)[i].item = std::make_shared<Models::Property>(*item);
        };
        // After the first failure the && skips the remaining grants, and the settlement is
        // abandoned below.
        reserved = reserved && op->Grant(grant.Prototype, grant.Amount, grant.Ench, nullptr, false, callback);
    }
    if (!reserved) return op->Abandon();
    // The battle chest is used up before Run, so a second command arriving during the settlement
    // finds no LastBattlePlace and stops.
    if (justOpen >= 0) {
        auto who = owner.character;
        const int place = *who->LastBattlePlace;
        who->LastBattlePlace.reset();
        who->ChestUnlockPaid = false;
        op->OnUndone([who, place] {
            // A battle finished in the meantime has set a new place, which must not be overwritten
            // by the old one.
            if (who->LastBattlePlace) return;
            who->LastBattlePlace = place;
            who->ChestUnlockPaid = true;
        });
    }
    // Plain copies for the handler, which can run after the command and this frame are gone.
    const int accountId = owner.account->ID, characterId = character.ID, js = justOpen;
    op->OnSettled([rewards, accountId, characterId, js] {
        if (!rewards->empty()) {
            SetChestRewardsEvent event;
            event.rewards = *rewards;
            event.js = js;
            SendTo(accountId, event);
        }
        // Counted on settlement only, and also when the chest held nothing.
        Count(accountId, characterId, "totalChestsOpened");
    });
    op->Run();
}

// Sells only types marked FreeBuy with a positive crystal cost. The two currencies are refused
// even if the game data marks them so.
void BuyChestsCommand::Execute(const Net::ConnectionPtr& sender) {
    auto owner = Economy::OwnerOf(sender);
    const auto* document = App::Definitions();
    const auto* type = document ? document->ItemTypes.Get(Prototype) : nullptr;
    if (!owner.holder || !type || !type->FreeBuy || type->CrystalCost <= 0 ||
        Prototype == Definitions::ItemType::Gold || Prototype == Definitions::ItemType::Crystals)
        return;
    const int count = CountOf(Option);
    // Multiplied in 64 bits: a cost of 50000000 times 100 is 5000000000, which an int cannot hold.
    // Such a price is refused before the narrowing cast below.
    const long long price = static_cast<long long>(type->CrystalCost) * count;
    if (price > std::numeric_limits<int>::max()) return;
    auto op = Models::Settlement::Begin("BuyChests", owner.character, owner.holder);
    // Grant is tried only if Pay succeeded; a failure of either abandons the settlement.
    if (!op->Pay(0, static_cast<int>(price)) || !op->Grant(Prototype, count)) return op->Abandon();
    op->Run();
}

// Gives the wait until the next free lot, or -1 if one can be claimed now. At time 1000 with lots
// due at 1100 and 1300 and two free products the result is 100; with three free products it is -1.
// With no lots and no free products the large starting value is returned.
float AskFreeChestCommand::MinTime(const FreeChestResponce& lots, std::size_t freeProducts, int now) {
    float result = 1e10f;
    for (const auto& [product, time] : lots.lots) {
        if (time <= now) {
            result = -1;
            break;
        }
        result = std::min(result, static_cast<float>(time - now));
    }
    // A free product without an entry was never claimed.
    if (lots.lots.size() < freeProducts) result = -1;
    return result;
}

void AskFreeChestCommand::Execute(const Net::ConnectionPtr& sender) {
    auto owner = Economy::OwnerOf(sender);
    if (!owner.character) return;
    const int accountId = owner.account->ID;
    // The categories and the product count are worked out before the request, so the callback only
    // needs the number.
    const auto categories = Vip::AvailableCategories(accountId, owner.character->ID);
    cats.clear();
    for (const auto* c : categories) cats.push_back(c->ID);
    const std::size_t free = Vip::FreeProducts(categories).size();
    FetchLots(owner.character->ID, [accountId, free](FreeChestResponce lots) {
        // The answer comes later, and the player may no longer have a character in play by then.
        if (!Economy::OwnerOf(accountId).character) return;
        AskFreeChestEvent event;
        event.minTime = MinTime(lots, free, Now());
        SendTo(accountId, event);
    });
}

// Turns due times into remaining times and leaves out lots already due. At time 1000, due times of
// 1300 and 900 leave a single entry of 300.
FreeChestResponce GetFreeChestsCommand::Pending(const FreeChestResponce& lots, int now) {
    FreeChestResponce pending;
    pending.id = lots.id;
    for (const auto& [product, time] : lots.lots)
        if (time > now) pending.lots[product] = time - now;
    return pending;
}

void GetFreeChestsCommand::Execute(const Net::ConnectionPtr& sender) {
    auto owner = Economy::OwnerOf(sender);
    if (!owner.character) return;
    const int accountId = owner.account->ID;
    FetchLots(owner.character->ID, [accountId](FreeChestResponce lots) {
        if (!Economy::OwnerOf(accountId).character) return;
        GetFreeChestsEvent event;
        event.cats = std::make_shared<FreeChestResponce>(Pending(lots, Now()));
        SendTo(accountId, event);
    });
}

// One claim runs through three stages: check and reserve the character, fetch the stored lots,
// then settle the product together with the new due time. Every way out after the reservation has
// to call land, or the character could claim no free lot again during this run.
void BuyFreeChestCommand::Execute(const Net::ConnectionPtr& sender) {
    auto owner = Economy::OwnerOf(sender);
    const auto* product = Vip::Product(productID);
    if (!owner.character || !product || !product->IsFree) return;
    const int accountId = owner.account->ID, characterId = owner.character->ID, productId = productID;
    const auto categories = Vip::AvailableCategories(accountId, characterId);
    const bool listed = std::any_of(categories.begin(), categories.end(), [productId](const auto* c) {
        return std::find(c->Products.begin(), c->Products.end(), productId) != c->Products.end();
    });
    // The order matters: a product that is not listed returns before the insert, so it does not
    // occupy the character's slot. A failed insert means that another claim is under way.
    if (!listed || !LotsInFlight().insert(characterId).second) return;
    const auto land = [characterId] { LotsInFlight().erase(characterId); };
    FetchLots(
        characterId,
        [accountId, characterId, productId, land](FreeChestResponce lots) {
            // Owner and product are looked up again by id, since the player may have left or
            // switched characters during the fetch. A missing entry for the product means that it
            // was never claimed and counts as due.
            auto o = Economy::OwnerOf(accountId);
            const auto* lot = Vip::Product(productId);
            const int now = Now();
            const int* due = lots.lots.Find(productId);
            if (!o.character || o.character->ID != characterId || !lot || (due && *due > now)) return land();
            auto op = Models::Settlement::Begin("BuyFreeChest", o.character, o.holder);
            if (!Vip::GrantProduct(*op, *lot, true)) {
                op->Abandon();
                // No handler has been attached yet, so the slot is released by hand.
                return land();
            }
            // Set before the copy, so that the new record and the old one kept for the undo both
            // carry the character's id.
            lots.id = characterId;
            auto next = lots;
            // Counted from the time of the claim, not from the old due time: at 1000 with a delay
            // of 600 the next claim is due at 1600, however late this one came.
            next.lots[productId] = now + lot->IsFreeDelay;
            // The old record goes back on an undo, and again when a store
            // answers after it.
            op->AddRecord(
                [next](std::function<void()> done, std::function<void(const std::string&)> failed) {
                    PostLots(next, std::move(done), std::move(failed));
                },
                [lots](std::function<void(bool)> finished) {
                    PostLots(lots, [finished] { finished(true); }, [finished](const std::string&) { finished(false); });
                },
                Managers::Journal::FreeLots(lots));
            // From here the outcome of the settlement frees the slot, through this handler when
            // undone or the next one when settled.
            op->OnUndone(land);
            op->OnSettled([accountId, characterId, land] {
                Count(accountId, characterId, "totalVipGifts");
                land();
            });
            op->Run();
        },
        land);
}
