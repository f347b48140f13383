#include "economy/promo.h"

#include "core/app.h"
#include "core/entities/account.h"
#include "core/players.h"
#include "persistence/models/responce.h"
#include "persistence/requests.h"
#include "platform/log/log.h"

#include <algorithm>

namespace Managers {

namespace {

using PromoAnswer = Models::Responce<std::vector<Models::CharacterPromo>>;

std::shared_ptr<Entites::Character> CurrentOf(int accountId) {
    auto* players = App::Manager<Players>();
    auto account = players ? players->GetAccount(accountId) : nullptr;
    auto character = account ? account->CurrentCharacter() : nullptr;
    if (!character) Log::Error("error: account {} have not current character", accountId);
    return character;
}

}  // namespace

void Promo::CreateCharacterHolder(int accountId) {
    auto character = CurrentOf(accountId);
    if (!character) return;
    Models::BaseRequest request(character->ID);
    App::Request<PromoAnswer>("promo/get/", &request, std::function<void(PromoAnswer)>([accountId](PromoAnswer answer) {
                                  if (auto* self = App::Manager<Promo>())
                                      self->GetCharacterPromoHandler(answer.Data, accountId);
                              }));
}

void Promo::GetCharacterPromoHandler(const std::vector<Models::CharacterPromo>& answer, int accountId) {
    auto character = CurrentOf(accountId);
    if (!character) return;
    int characterId = character->ID;
    holders.erase(std::remove_if(holders.begin(), holders.end(),
                                 [&](const auto& h) {
                                     return h->OwnerAccount == accountId && h->OwnerCharacter == characterId;
                                 }),
                  holders.end());
    auto holder = std::make_shared<Models::PromoHolder>();
    holder->OwnerAccount = accountId;
    holder->OwnerCharacter = characterId;
    holder->Promos = answer;
    holders.push_back(holder);
}

}  // namespace Managers
