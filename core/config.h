#pragma once
// The configuration record. The server's file holds the database
// credentials; the client's never does.

#include "platform/reflect/reflect.h"

#include <cstdint>
#include <string>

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
    // Messages arriving between frames are handled at once; off, they wait for the frame.
    bool NetHandleBetweenFrames = true;
    // What one received command may build (objects, strings, containers).
    int CommandMaxBuildBytes = 1 << 20;
    // Web calls: how long one try may take, and how long a call whose tries
    // are used up waits for a reconnection before it fails (0: for ever).
    double WebTimeoutSeconds = 30.0;
    double WebParkedSeconds = 60.0;
    // Sign-in limits by address: wrong proofs slow the address as they slow
    // a connection (at most this many seconds; 0: not by address), and at
    // most this many new accounts an hour (0: no cap).
    double SignInAddressMaxDelay = 30.0;
    int SignInNewAccountsPerHour = 10;
    // Development only: social sign-in accepts tokens "test:" + external ID.
    bool SocialTestTokens = false;
    // A traffic log rotates at this size, keeping this many old files.
    int TrafficLogMaxBytes = 16 << 20;
    int TrafficLogKeep = 3;
    // Every battle's source of chance is seeded from this and the battle's
    // ID, so a battle replays from it; 0 draws one at start-up and logs it.
    std::int64_t BattleSeed = 0;

    REFLECT(Config, "Config", FIELD(IsProduction), FIELD(DatabaseAddress), FIELD(DatabaseBase),
            FIELD(DatabaseUsername), FIELD(DatabasePassword), FIELD(ApiAddress), FIELD(ServerAddress),
            FIELD(ContentRoot), FIELD(HeadlessFramerate), FIELD(ServerPort), FIELD(ListenAddress),
            FIELD(DataFolder), FIELD(NetMaxMessageSize), FIELD(NetMaxQueuedBytes), FIELD(NetMaxMessagesPerFrame),
            FIELD(NetInactivityCheck), FIELD(NetHandleBetweenFrames), FIELD(CommandMaxBuildBytes),
            FIELD(WebTimeoutSeconds), FIELD(WebParkedSeconds), FIELD(SignInAddressMaxDelay),
            FIELD(SignInNewAccountsPerHour), FIELD(SocialTestTokens), FIELD(TrafficLogMaxBytes),
            FIELD(TrafficLogKeep), FIELD(BattleSeed))
};
