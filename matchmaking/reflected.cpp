// Field lists of the reflected classes in this folder's headers, defined
// once here and registered by full name at start-up.

#include "matchmaking/match_lobby.h"
#include "matchmaking/messages/chat.h"
#include "matchmaking/messages/friends.h"
#include "matchmaking/messages/lobby.h"
#include "matchmaking/messages/party.h"
#include "matchmaking/messages/tournament.h"
#include "matchmaking/models/battle_result.h"
#include "matchmaking/models/lobby_match.h"
#include "matchmaking/models/tournament_match.h"
#include "matchmaking/models/uno_result.h"
#include "matchmaking/parties.h"
#include "matchmaking/tournament_lobby.h"
// The characters and items that the lobby records hold by pointer.
#include "core/models/character.h"
#include "economy/models/property.h"

// matchmaking/match_lobby.h
REFLECT_DEFINE(Managers::MatchLobby)

// matchmaking/messages/chat.h
REFLECT_DEFINE(SendChatCommand)
REFLECT_DEFINE(ReceiveChatEvent)
REFLECT_DEFINE(RequestChatCommand)
REFLECT_DEFINE(RequestChatNextCommand)
REFLECT_DEFINE(RequestPrivateNextCommand)
REFLECT_DEFINE(RequestChatLastIDCommand)
REFLECT_DEFINE(RecieveChatLastIDEvent)
REFLECT_DEFINE(SaveChatLastIDCommand)
REFLECT_DEFINE(DeleteChatCommand)
REFLECT_DEFINE(DeleteChatEvent)
REFLECT_DEFINE(MessagesTimeCommand)
REFLECT_DEFINE(MessagesTimeEvent)
REFLECT_DEFINE(CheckAccExistsCommand)
REFLECT_DEFINE(CheckAccExistsEvent)

// matchmaking/messages/friends.h
REFLECT_DEFINE(FriendsCommand)
REFLECT_DEFINE(ListFriendsCommand)
REFLECT_DEFINE(UpdateFriendsEvent)

// matchmaking/messages/lobby.h
REFLECT_DEFINE(JoinLobbyEvent)
REFLECT_DEFINE(PlayerChoseCommand)
REFLECT_DEFINE(PlayerChoseEvent)
REFLECT_DEFINE(PlayerReadyCommand)
REFLECT_DEFINE(PlayerReadyEvent)
REFLECT_DEFINE(ShowSwapCommand)
REFLECT_DEFINE(ShowSwapEvent)
REFLECT_DEFINE(ShowSwapFullCommand)
REFLECT_DEFINE(ShowSwapFullEvent)
REFLECT_DEFINE(CreateLobbyCommand)

// matchmaking/messages/party.h
REFLECT_DEFINE(LeaveFromPartyCommand)
REFLECT_DEFINE(InviteCommand)
REFLECT_DEFINE(InviteEvent)
REFLECT_DEFINE(AcceptInviteCommand)
REFLECT_DEFINE(DeclineInviteCommand)
REFLECT_DEFINE(KickFromPartyCommand)
REFLECT_DEFINE(FetchPartyCommand)
REFLECT_DEFINE(FetchPartyEvent)
REFLECT_DEFINE(HidePopupEvent)
REFLECT_DEFINE(RegisterBattleCommand)
REFLECT_DEFINE(InviteBattleCommand)
REFLECT_DEFINE(InviteBattleEvent)
REFLECT_DEFINE(AcceptBattleInviteCommand)
REFLECT_DEFINE(GoBattleEvent)
REFLECT_DEFINE(RequestPlayersCommand)
REFLECT_DEFINE(ReceivePlayersEvent)

// matchmaking/messages/tournament.h
REFLECT_DEFINE(CreateTournamentCommand)
REFLECT_DEFINE(LeaveTournamentCommand)
REFLECT_DEFINE(JoinTourEvent)
REFLECT_DEFINE(CreateTournamentEvent)
REFLECT_DEFINE(CorrectChoseEvent)
REFLECT_DEFINE(TickingTourEvent)
REFLECT_DEFINE(TournamentSimpleEvent)

// matchmaking/models/battle_result.h
REFLECT_DEFINE(Models::BattleResult)

// matchmaking/models/lobby_match.h
REFLECT_DEFINE(Models::LobbyMatch)

// matchmaking/models/tournament_match.h
REFLECT_DEFINE(Models::TournamentMatch)

// matchmaking/tournament_lobby.h
REFLECT_DEFINE(Managers::TournamentLobby)

// matchmaking/models/uno_result.h
REFLECT_DEFINE(Models::UnoResult)

// matchmaking/parties.h
REFLECT_DEFINE(Managers::Parties)
REFLECT_DEFINE(Models::PartyChar)

// matchmaking/matchmaker.h
#include "matchmaking/matchmaker.h"
REFLECT_DEFINE(Managers::Matchmaker)
REFLECT_DEFINE(Server::MatchmakerTick)

// matchmaking/messages/matchmaker.h
REFLECT_DEFINE(ToBattleCommand)
REFLECT_DEFINE(MatchmakerTimerEvent)
REFLECT_DEFINE(MatchmakerEasyTimerEvent)
REFLECT_DEFINE(JoinToQueueEvent)

// matchmaking/messages/results.h
#include "matchmaking/messages/results.h"
REFLECT_DEFINE(RoundWonEvent)
REFLECT_DEFINE(AddLastEnemyEvent)
REFLECT_DEFINE(RequestBattleResultsCommand)
REFLECT_DEFINE(RequestBattleResultsEvent)

// matchmaking/messages/arena.h
#include "matchmaking/messages/arena.h"
REFLECT_DEFINE(ArenaCardCommand)
REFLECT_DEFINE(CancelSearchCommand)
REFLECT_DEFINE(CancelSearchEvent)
REFLECT_DEFINE(ShowSearchCommand)
REFLECT_DEFINE(ShowSearchEvent)
REFLECT_DEFINE(RequestPartyBossesCommand)
REFLECT_DEFINE(HidePrepEvent)

// matchmaking/messages/revansh.h
#include "matchmaking/messages/revansh.h"
REFLECT_DEFINE(InviteRevanshCommand)
REFLECT_DEFINE(InviteRevanshEvent)
REFLECT_DEFINE(RobAnswerEvent)
REFLECT_DEFINE(AcceptRevanshCommand)
REFLECT_DEFINE(CancelRevanshCommand)
REFLECT_DEFINE(CancelRevanshEvent)
REFLECT_DEFINE(DeclineDuelCommand)
REFLECT_DEFINE(DeclineDuelEvent)
REFLECT_DEFINE(AddDenyCommand)
