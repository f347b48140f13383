// One event serialised for many receivers: every copy must be byte for byte
// what serialising that copy alone gives, whichever way it was made.

#include "core/serialize_provider.h"
#include "matchmaking/messages/chat.h"
#include "persistence/models/chat_message.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

ReceiveChatEvent EventWith(const std::string& text) {
    ReceiveChatEvent event;
    auto message = std::make_shared<Models::ChatMessage>(text, "Bob", 1, "*", false, false, 12, 340, 0);
    message->ID = 77;
    message->Datetime.Ticks = 639000000000000000;
    event.messages = {message};
    event.me = "kept";
    return event;
}

std::vector<std::uint8_t> Alone(SerializeProviderBinaryFormatter& provider, ReceiveChatEvent event,
                                const std::string& me) {
    event.me = me;
    return provider.Serialize(event);
}

}  // namespace

TEST(SharedSerialization, EveryCopyIsItsOwnSerialisation) {
    SerializeProviderBinaryFormatter provider;
    struct Case {
        std::string me;
        bool spliced;  // a name equal to another string of the event is a reference there
    };
    const std::vector<Case> cases = {
        {"Alice", true},
        {"Bob", false},               // the sender
        {"*", false},                 // the receiver
        {"hello there", false},       // the text
        {"", false},
        {std::string(200, 'z'), true},  // a two-byte length
        {"Привет", true},
        {"Alice", true},
    };
    auto event = EventWith("hello there");
    {
        SharedSerialization shared(provider, event, event.me);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.me.substr(0, 20));
            EXPECT_EQ(shared.Bytes(c.me), Alone(provider, EventWith("hello there"), c.me));
            EXPECT_EQ(shared.Spliced(), c.spliced);
        }
    }
    EXPECT_EQ(event.me, "kept");
}

TEST(SharedSerialization, TheStretchesAroundASplicedValueAreItsOwnSerialisation) {
    // What a fan-out sends by reference: the shared bytes before the name,
    // the name, the shared bytes after it.
    SerializeProviderBinaryFormatter provider;
    auto event = EventWith("hello there");
    SharedSerialization shared(provider, event, event.me);
    EXPECT_FALSE(shared.Splices("Alice")) << "no copy vouched for the splice yet";
    ASSERT_EQ(shared.Bytes("Alice"), Alone(provider, EventWith("hello there"), "Alice"));
    const auto whole = shared.Whole();
    EXPECT_EQ(shared.Whole(), whole) << "made once";
    const std::vector<std::string> names = {"Carol", "", "Bob", "*", "hello there", std::string(300, 'q'), "Привет"};
    for (const auto& me : names) {
        SCOPED_TRACE(me.substr(0, 20));
        const auto alone = Alone(provider, EventWith("hello there"), me);
        if (!shared.Splices(me)) {
            EXPECT_TRUE(me == "Bob" || me == "*" || me == "hello there" || me.empty()) << "a name that splices";
            EXPECT_EQ(shared.Bytes(me), alone);
            continue;
        }
        std::vector<std::uint8_t> joined(whole->begin(), whole->begin() + static_cast<std::ptrdiff_t>(shared.At()));
        joined.insert(joined.end(), shared.Encoded().begin(), shared.Encoded().end());
        joined.insert(joined.end(), whole->begin() + static_cast<std::ptrdiff_t>(shared.Tail()), whole->end());
        EXPECT_EQ(joined, alone);
    }
}

TEST(SharedSerialization, ATextThatImitatesTheStandInIsSerialisedWhole) {
    // A player may write anything; the shared bytes must not take it for the
    // place of the name.
    SerializeProviderBinaryFormatter provider;
    const std::string imitation = std::string("\x01\x02") + "each" + "\x03\x04";
    auto event = EventWith(imitation);
    SharedSerialization shared(provider, event, event.me);
    for (const std::string me : {"Alice", "Carol", "Dave"}) {
        EXPECT_EQ(shared.Bytes(me), Alone(provider, EventWith(imitation), me)) << me;
        EXPECT_FALSE(shared.Spliced()) << me;
    }
}
