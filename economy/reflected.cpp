// Field lists of the reflected classes in this folder's headers, defined
// once here and registered by full name at start-up.

#include "economy/achievements_manager.h"
#include "economy/battlepass.h"
#include "economy/economy_steps.h"
#include "economy/journal.h"
#include "economy/messages/achievements.h"
#include "economy/messages/battlepass.h"
#include "economy/messages/chests.h"
#include "economy/messages/forge.h"
#include "economy/messages/gifts.h"
#include "economy/messages/items.h"
#include "economy/messages/shop.h"
#include "economy/messages/vip.h"
#include "economy/models/achievement_progress.h"
#include "economy/models/battlepass_holder.h"
#include "economy/models/free_lots.h"
#include "economy/models/promo.h"
#include "economy/models/property.h"
#include "economy/models/shop.h"
#include "economy/power.h"
#include "economy/promo.h"
#include "economy/properties.h"
#include "economy/ratings.h"
#include "economy/shop.h"
#include "economy/statistics.h"
// The definitions that records hold by pointer, declared ahead in the headers.
#include "persistence/definitions/characters.h"

// economy/achievements_manager.h
REFLECT_DEFINE(Managers::AchievementsManager)

// economy/economy_steps.h
REFLECT_DEFINE(Server::PowerTick)
REFLECT_DEFINE(Server::ShopTick)

// economy/messages/achievements.h
REFLECT_DEFINE(GetAchievementsProgressEvent)

// economy/messages/forge.h
REFLECT_DEFINE(ShankItemCommand)
REFLECT_DEFINE(ShankResponseEvent)
REFLECT_DEFINE(BlacksmithResetEvent)
REFLECT_DEFINE(MakeSintezCommand)
REFLECT_DEFINE(MakeSintezEvent)

// economy/messages/shop.h
REFLECT_DEFINE(BuyShopProductCommand)
REFLECT_DEFINE(UpdateShopCommand)
REFLECT_DEFINE(SetShopSettingsEvent)
REFLECT_DEFINE(SetShopProductEvent)
REFLECT_DEFINE(ShowShopRewardEvent)

// economy/messages/items.h
REFLECT_DEFINE(EquipCommand)
REFLECT_DEFINE(UnequipCommand)
REFLECT_DEFINE(UseItemCommand)
REFLECT_DEFINE(BreakCommand)
REFLECT_DEFINE(AddItemsCommand)
REFLECT_DEFINE(BuyStuffCommand)
REFLECT_DEFINE(ViewStonesEvent)
REFLECT_DEFINE(SendKeysEvent)
REFLECT_DEFINE(SetProperiesEvent)
REFLECT_DEFINE(SetPropertyEvent)
REFLECT_DEFINE(RemovePropertyEvent)

// economy/models/achievement_progress.h
REFLECT_DEFINE(Models::AchievementProgress)
REFLECT_DEFINE(Models::AchievementsProgress)

// economy/models/promo.h
REFLECT_DEFINE(Models::CharacterPromo)

// economy/models/property.h
REFLECT_DEFINE(Models::Property)
REFLECT_DEFINE(Models::Bonus)

// economy/models/shop.h
REFLECT_DEFINE(Models::ShopProduct)
REFLECT_DEFINE(Models::ShopUpdateRequest)
REFLECT_DEFINE(Models::ShopHolder)

// economy/power.h
REFLECT_DEFINE(Managers::Power)

// economy/promo.h
REFLECT_DEFINE(Managers::Promo)

// economy/properties.h
REFLECT_DEFINE(Managers::Properties)

// economy/ratings.h
REFLECT_DEFINE(Managers::Ratings)

// economy/shop.h
REFLECT_DEFINE(Managers::Shop)
REFLECT_DEFINE(Managers::Journal)

// economy/statistics.h
REFLECT_DEFINE(Managers::Statistics)

// economy/battlepass.h
REFLECT_DEFINE(Managers::Battlepass)

// economy/models/battlepass_holder.h
REFLECT_DEFINE(Models::Duo)
REFLECT_DEFINE(Models::BattlepassHolder)

// economy/models/free_lots.h
REFLECT_DEFINE(FreeChestResponce)

// economy/messages/chests.h
REFLECT_DEFINE(OpenChestCommand)
REFLECT_DEFINE(SetChestRewardsEvent)
REFLECT_DEFINE(BuyChestsCommand)
REFLECT_DEFINE(AskFreeChestCommand)
REFLECT_DEFINE(AskFreeChestEvent)
REFLECT_DEFINE(GetFreeChestsCommand)
REFLECT_DEFINE(GetFreeChestsEvent)
REFLECT_DEFINE(BuyFreeChestCommand)

// economy/messages/gifts.h
REFLECT_DEFINE(GetDailyGiftCommand)
REFLECT_DEFINE(SetDailyGiftEvent)
REFLECT_DEFINE(GetRewardInfoCommand)
REFLECT_DEFINE(GetRewardInfoEvent)

// economy/messages/battlepass.h
REFLECT_DEFINE(RequestBattlepassCommand)
REFLECT_DEFINE(SetBattlepassCommand)
REFLECT_DEFINE(ReceiveBPEvent)
REFLECT_DEFINE(ReceiveBattlepassProgressEvent)

// economy/messages/vip.h
REFLECT_DEFINE(GetCategoriesCommand)
REFLECT_DEFINE(GetCategoriesEvent)
REFLECT_DEFINE(BuyVipEvent)
REFLECT_DEFINE(BuyVipCommand)
REFLECT_DEFINE(BuyVipProductCommand)
REFLECT_DEFINE(BuyCardCommand)
REFLECT_DEFINE(BuyCardEvent)

// economy/messages/achievements.h
REFLECT_DEFINE(GetAchievementsCommand)
REFLECT_DEFINE(TakeRewardCommand)
REFLECT_DEFINE(TakeAchievementRewardEvent)
REFLECT_DEFINE(GetAchievementsPickupCommand)
REFLECT_DEFINE(AchieveLevelEvent)
REFLECT_DEFINE(ToggleNewAchievementsIndicator)
REFLECT_DEFINE(SetTotalAchievementsEvent)

// economy/models/achievements_holder.h
#include "economy/models/achievements_holder.h"
REFLECT_DEFINE(Models::CompactAchievement)

// economy/economy_steps.h
REFLECT_DEFINE(Server::RatingsTick)
REFLECT_DEFINE(Client::ChangeStat)

// economy/ratings.h
REFLECT_DEFINE(Managers::Score)

// economy/models/reward_item.h
#include "economy/models/reward_item.h"
REFLECT_DEFINE(Windows::RewardItem)
REFLECT_DEFINE(Windows::RewardItemRequest)

// economy/messages/ratings.h
#include "economy/messages/ratings.h"
REFLECT_DEFINE(AskRatingsCommand)
REFLECT_DEFINE(AskForRatingsEvent)
REFLECT_DEFINE(RatingRewardCommand)
REFLECT_DEFINE(RatingRewardEvent)

// economy/messages/promo.h
#include "economy/messages/promo.h"
REFLECT_DEFINE(AddPromoCommand)
REFLECT_DEFINE(BuyPromoCommand)
REFLECT_DEFINE(AddCharacterPromoEvent)
REFLECT_DEFINE(UpdateCharatcerPromoEvent)

// economy/messages/statistics.h
#include "economy/messages/statistics.h"
REFLECT_DEFINE(GetStatisticCommand)
REFLECT_DEFINE(GetStatForDialEvent)
REFLECT_DEFINE(SetStatisticCommand)
