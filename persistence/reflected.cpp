// Field lists of the reflected classes in this folder's headers, defined
// once here and registered by full name at start-up.

#include "persistence/database.h"
#include "persistence/definitions_manager.h"
#include "persistence/library.h"
#include "persistence/models/battle_requests.h"
#include "persistence/models/chapters.h"
#include "persistence/models/chat_message.h"
#include "persistence/models/direct_answers.h"
#include "persistence/models/economy_requests.h"
#include "persistence/models/inventory_requests.h"
#include "persistence/models/pve_progress.h"
#include "persistence/models/responce.h"
#include "persistence/models/social.h"
#include "persistence/requests.h"

// persistence/database.h
REFLECT_DEFINE(Managers::Database)

// persistence/definitions_manager.h
REFLECT_DEFINE(Managers::Definitions)

// persistence/library.h
REFLECT_DEFINE(Managers::Library)

// persistence/models/battle_requests.h
REFLECT_DEFINE(Models::BotsRequest)

// persistence/models/chapters.h
REFLECT_DEFINE(Models::UnoVal)
REFLECT_DEFINE(Models::OneChapter)
REFLECT_DEFINE(Models::ChapterAnswer)

// persistence/models/chat_message.h
REFLECT_DEFINE(Models::ChatMessage)

// persistence/models/direct_answers.h
REFLECT_DEFINE(Managers::AcceptResponse)
REFLECT_DEFINE(Managers::UnoHelp)
REFLECT_DEFINE(Managers::HelpResponse)
REFLECT_DEFINE(Managers::HelpResponseSet)
REFLECT_DEFINE(Managers::LabData)
REFLECT_DEFINE(Managers::LabResponse)
REFLECT_DEFINE(Managers::LocResp)
REFLECT_DEFINE(Managers::LocResponse)
REFLECT_DEFINE(Managers::LabRequest)

// persistence/models/economy_requests.h
REFLECT_DEFINE(Models::SetPromoRequest)
REFLECT_DEFINE(Models::BattlePassRequest)
REFLECT_DEFINE(Models::BattlePassCheckRequest)
REFLECT_DEFINE(Models::BattlePassCheckResponse)
REFLECT_DEFINE(Models::SetPromoResponse)
REFLECT_DEFINE(Models::RatingsUpdateRequest)
REFLECT_DEFINE(Models::Prototype)
REFLECT_DEFINE(Managers::RobRequest)
REFLECT_DEFINE(Managers::MoneyRequest)
REFLECT_DEFINE(Managers::RobResponse)
REFLECT_DEFINE(Managers::MoneyResponse)
REFLECT_DEFINE(Managers::RatingSetRequest)

// persistence/models/inventory_requests.h
REFLECT_DEFINE(Managers::CharactersInventoryRequest)
REFLECT_DEFINE(Managers::ItemBody)
REFLECT_DEFINE(Managers::UpdateItemRequest)
REFLECT_DEFINE(Managers::InventoryResponse)
REFLECT_DEFINE(Managers::CharactersInventoryResponse)
REFLECT_DEFINE(Managers::UpdateItemResponse)

// persistence/models/pve_progress.h
REFLECT_DEFINE(Models::Quest)
REFLECT_DEFINE(Models::LocationSlot)
REFLECT_DEFINE(Models::Location)
REFLECT_DEFINE(Models::QuestsResponse)

// persistence/models/responce.h
REFLECT_DEFINE(Models::BaseRequest)

// persistence/models/social.h
REFLECT_DEFINE(Models::FriendRequest)
REFLECT_DEFINE(Models::ConqueredRequest)

// persistence/requests.h
REFLECT_DEFINE(Managers::Requests)
