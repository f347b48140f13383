#pragma once
// What a client takes in, in the order it arrives: stands between the
// client's network endpoint and its event handler, names each event and
// lets a test look at the client's state just before the event is handled.

#include "core/messages/message.h"

#include <functional>
#include <string>
#include <vector>

class ReceivedEvents {
public:
    // `before` runs with each decoded event ahead of the client's own
    // handling; the client must be connected.
    explicit ReceivedEvents(std::function<void(const IEvent&)> before = {});
    // Gives the endpoint back to the client's own handler.
    ~ReceivedEvents();
    ReceivedEvents(const ReceivedEvents&) = delete;
    ReceivedEvents& operator=(const ReceivedEvents&) = delete;

    struct Entry {
        std::string name;
        double time = 0;  // frame clock
    };
    std::vector<Entry> entries;
    // The frame times at which events of that class arrived.
    std::vector<double> TimesOf(const std::string& name) const;

private:
    std::function<void(const IEvent&)> before_;
};
