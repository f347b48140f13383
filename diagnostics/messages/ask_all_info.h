#pragma once
// The operator's state dump: battle proxies, robbery protections, players,
// queue sizes and PvE runs as a short text, written to a file in the data
// folder and sent to a staff client that asks.

#include "core/messages/message.h"

#include <cstddef>
#include <string>

class AskAllInfoCommand : public ICommand {
public:
    // Builds the dump, writes it to its file and returns it.
    static std::string Doing();
    // The dump text alone.
    static std::string Build();
    // The file the last Doing wrote (empty: none).
    static std::string LastFile();
    // The text cut at a line to at most `limit` bytes, ending with a line
    // that names the file with the whole text; unchanged when it fits.
    static std::string Fit(const std::string& text, std::size_t limit, const std::string& file);

    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(AskAllInfoCommand, "AskAllInfoCommand")
};

class AllInfoEvent : public IEvent {
public:
    std::string ans;

    // Writes the dump to "allinfo.txt" in the client's data folder.
    void Execute() override;
    REFLECT(AllInfoEvent, "AllInfoEvent", FIELD(ans))
};
