#pragma once
// The configuration record. The server's file holds the database
// credentials; the client's never does.

#include "platform/reflect/reflect.h"

#include <cstdint>
#include <string>
#include <vector>

class Config {
public:
    bool IsProduction = false;
    std::string DatabaseAddress;
    std::string DatabaseBase;
    std::string DatabaseUsername;
    std::string DatabasePassword;
    std::string ApiAddress;
    std::string ServerAddress;
    std::string ContentRoot;
    int HeadlessFramerate = 10;

    // Settings of our own beside the game's record; each module documents
    // its defaults where it reads them.
    int ServerPort = 7777;
    std::string ListenAddress = "127.0.0.1";  // loopback unless an operator opens it
    std::string DataFolder = "run/data";      // logs, traffic logs, caches, preferences
    // Limits of the networking layer; exceeding one closes that connection.
    int NetMaxMessageSize = 256 * 1024;
    int NetMaxQueuedBytes = 4 * 1024 * 1024;
    int NetMaxMessagesPerFrame = 500;
    bool NetInactivityCheck = true;
    // Connections from one address, and the deadlines of a new connection:
    // seconds to report ready, seconds without a message before it signs
    // in, seconds for one frame to arrive.
    int NetMaxConnectionsPerAddress = 64;
    double NetReadyTimeout = 10.0;
    double NetSignInIdleTimeout = 60.0;
    double NetFrameTimeout = 10.0;
    // Bytes of unfinished frames over all connections.
    int NetMaxUnfinishedBytes = 64 << 20;
    // The server's message work per frame (a count and seconds), and a
    // connection's rate: messages a second on average over a window.
    int NetFrameMessageBudget = 20000;
    double NetFrameTimeBudget = 0.02;
    double NetMaxMessagesPerSecond = 100.0;
    double NetRateWindow = 5.0;
    // Messages arriving between frames are handled at once; off, they wait for the frame.
    bool NetHandleBetweenFrames = true;
    // Threads that read and write the server's sockets; -1: the machine's
    // cores less one, at most 4; 0: the frame thread does it.
    int NetThreads = -1;
    // Seconds between the network loop's timing lines; 0 writes none.
    double NetStatsSeconds = 0.0;
    // What one received command may build (objects, strings, containers).
    int CommandMaxBuildBytes = 1 << 20;
    // Web calls: how long one try may take, and how long a call whose tries
    // are used up waits for a reconnection before it fails (0: for ever).
    double WebTimeoutSeconds = 30.0;
    double WebParkedSeconds = 60.0;
    // How long an economy operation waits for its stores before it is undone.
    double SettlementSeconds = 30.0;
    // Sign-in limits by address: wrong proofs slow the address as they slow
    // a connection (at most this many seconds; 0: not by address), and at
    // most this many new accounts an hour (0: no cap).
    double SignInAddressMaxDelay = 30.0;
    // Wrong proofs for one nickname slow every try of it, from any address,
    // for at most this many seconds (0: not by nickname).
    double SignInNicknameMaxDelay = 30.0;
    int SignInNewAccountsPerHour = 10;
    // Development only: social sign-in accepts tokens "test:" + external ID.
    bool SocialTestTokens = false;
    // Development only: in-app purchases accept receipts "test:" + product + ":" + nonce.
    bool PurchaseTestReceipts = false;
    // The store's receipt verification endpoint (a full URL); empty: every
    // in-app purchase is refused.
    std::string PurchaseVerifyUrl;
    // A traffic log rotates at this size, keeping this many old files.
    int TrafficLogMaxBytes = 16 << 20;
    int TrafficLogKeep = 3;
    // The most characters of one outside value (a nickname, a chat line) a
    // log line shows; 0: no bound.
    int LogMaxValueLength = 256;
    // The server's own log file in the data folder (empty: none), rotating
    // as the traffic logs do.
    std::string LogFile = "game.log";
    int LogMaxBytes = 16 << 20;
    int LogKeep = 3;
    // Client: how long a screen fade's opaque cover waits for the new scene
    // or the first map dialogue before it clears anyway.
    double ScreenWaitSeconds = 20.0;
    // Client: how long the forge and synthesis wait for the server's answer
    // before they unlock; above the server's settlement limit.
    double AnswerWaitSeconds = 40.0;
    // Client: the community invite link the options window opens (none: the button does nothing).
    std::string CommunityLink;
    // Every battle's source of chance is seeded from this and the battle's
    // ID, so a battle replays from it; 0 draws one at start-up and logs it.
    std::int64_t BattleSeed = 0;
    // Chat: the longest text in UTF-16 units, and one character's sending
    // limit: a burst of this many, then one every this many seconds.
    int ChatMaxLength = 512;
    int ChatBurst = 6;
    double ChatInterval = 2.0;
    // The general chat's server-wide budget: messages a second over all
    // senders (a quarter of a second's worth may come at once), so that
    // delivery to every player keeps up whoever sends.
    double ChatGeneralPerSecond = 10.0;
    // The three holders the test towns are given (character IDs).
    std::vector<int> TestTownHolders{14415, 14443, 14260};
    // The scene's 2-D vector as the peer's messages name it: its type, and
    // its library (empty: the game's own library, as the game's classes).
    std::string VectorTypeName = "Vector2";
    std::string VectorLibraryName;
    // The key-value store's client that the staff's stop request runs
    // ("del definitions") to drop the cached game data.
    std::string KillProgram = "/usr/local/bin/redis-cli";
    // Analytics records one connection may store a minute; past it they are dropped.
    int AnalyticsPerMinute = 30;
    // State dumps: the largest file written, and how many are kept.
    int DumpMaxBytes = 8 << 20;
    int DumpKeep = 200;
    // Server log files in the data folder: application logs ("logs/", a new
    // one per start) kept, and the per-day log ("laggy/") rotating at a size.
    int AppLogKeep = 50;
    int LagLogMaxBytes = 16 << 20;
    int LagLogKeep = 3;
    // The client's product-analytics API key, 32 hexadecimal digits; this
    // default is a dummy that deployments replace.
    std::string AnalyticsKey = "00000000000000000000000000000000";

    REFLECT(Config, "Config", FIELD(IsProduction), FIELD(DatabaseAddress), FIELD(DatabaseBase),
            FIELD(DatabaseUsername), FIELD(DatabasePassword), FIELD(ApiAddress), FIELD(ServerAddress),
            FIELD(ContentRoot), FIELD(HeadlessFramerate), FIELD(ServerPort), FIELD(ListenAddress),
            FIELD(DataFolder), FIELD(NetMaxMessageSize), FIELD(NetMaxQueuedBytes), FIELD(NetMaxMessagesPerFrame),
            FIELD(NetInactivityCheck), FIELD(NetMaxConnectionsPerAddress), FIELD(NetReadyTimeout),
            FIELD(NetSignInIdleTimeout), FIELD(NetFrameTimeout), FIELD(NetMaxUnfinishedBytes),
            FIELD(NetFrameMessageBudget), FIELD(NetFrameTimeBudget), FIELD(NetMaxMessagesPerSecond),
            FIELD(NetRateWindow), FIELD(NetHandleBetweenFrames), FIELD(NetThreads), FIELD(NetStatsSeconds), FIELD(CommandMaxBuildBytes),
            FIELD(WebTimeoutSeconds), FIELD(WebParkedSeconds), FIELD(SettlementSeconds),
            FIELD(SignInAddressMaxDelay), FIELD(SignInNicknameMaxDelay),
            FIELD(SignInNewAccountsPerHour), FIELD(SocialTestTokens), FIELD(TrafficLogMaxBytes),
            FIELD(TrafficLogKeep), FIELD(ScreenWaitSeconds), FIELD(AnswerWaitSeconds), FIELD(CommunityLink), FIELD(BattleSeed),
            FIELD(PurchaseTestReceipts), FIELD(PurchaseVerifyUrl), FIELD(ChatMaxLength), FIELD(ChatBurst), FIELD(ChatInterval),
            FIELD(ChatGeneralPerSecond),
            FIELD(TestTownHolders), FIELD(VectorTypeName), FIELD(VectorLibraryName), FIELD(LogMaxValueLength),
            FIELD(LogFile), FIELD(LogMaxBytes), FIELD(LogKeep), FIELD(KillProgram), FIELD(AnalyticsPerMinute),
            FIELD(DumpMaxBytes), FIELD(DumpKeep), FIELD(AppLogKeep), FIELD(LagLogMaxBytes), FIELD(LagLogKeep),
            FIELD(AnalyticsKey))
};
