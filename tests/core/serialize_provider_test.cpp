/*
 * Checks the binary serializer in round trips, in its failures, and in its shortcut for sending
 * one event to many receivers. The first tests serialize a reflected command or event and read it
 * back through a base type; failures must log a reason and raise SerializationException. The later
 * tests compare SharedSerialization, which reuses bytes and swaps one string per receiver, with a
 * full serialization of each copy. That full result is the reference throughout: equal bytes are
 * required whether or not the shortcut was taken.
 */
#include "core/serialize_provider.h"

#include "core/messages/message.h"
#include "matchmaking/messages/chat.h"
#include "persistence/models/chat_message.h"
#include "platform/log/log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// These counters sit outside the command because the object that executes is a new one built by
// the deserializer. Tests reset executed before they rely on it.
int executed = 0;
int seenSecret = 0;

class ProviderTestCommand : public ICommand {
public:
    std::string Text;
    char16_t Mark = u'a';
    void SetSecret(int v) { secret = v; }
    void Execute(const Net::ConnectionPtr&) override {
        ++executed;
        seenSecret = secret;
    }

private:
    int secret = 0;
    // PRIVATE lists secret for the serializer too, so its value travels although no accessor reads
    // it back.
    REFLECT(ProviderTestCommand, "ProviderTestCommand", FIELD(Text), FIELD(Mark), PRIVATE(secret))
};
REFLECT_DEFINE(ProviderTestCommand)

class ProviderTestEvent : public IEvent {
public:
    void Execute() override {}
    REFLECT(ProviderTestEvent, "ProviderTestEvent")
};
REFLECT_DEFINE(ProviderTestEvent)

}  // namespace

TEST(SerializeProviderBinaryFormatter, APrivateFieldArrivesOnTheOtherSide) {
    SerializeProviderBinaryFormatter provider;
    ProviderTestCommand command;
    command.Text = "привет";
    command.SetSecret(41);
    const auto bytes = provider.Serialize(command);
    auto received = provider.DeserializeAs<ICommand>(bytes);
    ASSERT_TRUE(received);
    executed = 0;
    received->Execute(nullptr);
    EXPECT_EQ(executed, 1);
    EXPECT_EQ(seenSecret, 41);
    EXPECT_EQ(dynamic_cast<ProviderTestCommand&>(*received).Text, "привет");
    // A known class of the wrong kind gives a null result, while an unknown class raises, as the
    // next test shows.
    EXPECT_EQ(provider.DeserializeAs<IEvent>(bytes), nullptr) << "a command is not an event";
}

TEST(SerializeProviderBinaryFormatter, AnUnknownClassLogsAndRaisesAndExecutesNothing) {
    SerializeProviderBinaryFormatter provider;
    ProviderTestCommand command;
    auto bytes = provider.Serialize(command);
    // The same payload, naming a class the receiver does not know.
    const std::string name = "ProviderTestCommand";
    auto at = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
    ASSERT_NE(at, bytes.end());
    // The class name stands as plain bytes in the payload. Changing its last letter keeps the
    // length, so the payload stays well formed and the lookup of the name is what fails.
    at[name.size() - 1] = 'X';

    Log::Capture log;
    executed = 0;
    EXPECT_THROW(
        {
            auto received = provider.DeserializeAs<ICommand>(bytes);
            if (received) received->Execute(nullptr);
        },
        SerializationException);
    EXPECT_EQ(executed, 0);
    EXPECT_TRUE(log.Contains("Failed to deserialize. Reason: unknown class 'ProviderTestCommanX'"));

    log.Clear();
    // Ten bytes end inside the payload. The log was cleared first so that the reason found below
    // belongs to this call.
    EXPECT_THROW(provider.Deserialize(std::span<const std::uint8_t>(bytes.data(), 10)), SerializationException);
    EXPECT_TRUE(log.ContainsPart("Failed to deserialize. Reason: payload truncated"));
}

TEST(SerializeProviderBinaryFormatter, AnUnwritableValueLogsAndRaises) {
    SerializeProviderBinaryFormatter provider;
    ProviderTestCommand command;
    command.Mark = 0xD800;  // half of a surrogate pair has no encoding
    Log::Capture log;
    EXPECT_THROW(provider.Serialize(command), SerializationException);
    EXPECT_TRUE(log.Contains("Failed to serialize. Reason: a char holds half of a surrogate pair"));
}

TEST(SerializeProviderBinaryFormatter, EventsTravelInsideTheirEnvelope) {
    SerializeProviderBinaryFormatter provider;
    EventMessage envelope;
    envelope.Value = provider.Serialize(ProviderTestEvent{});
    auto frame = envelope.Frame();
    auto back = EventMessage::FromFrame(frame);
    // Both the envelope and the bytes inside it may be missing, so both are checked before the
    // value is read.
    ASSERT_TRUE(back && back->Value);
    EXPECT_TRUE(provider.DeserializeAs<IEvent>(*back->Value));
}

// One event serialised for many receivers: every copy must be byte for byte
// what serialising that copy alone gives, whichever way it was made.
namespace {

// Each call must give an event that serializes to the same bytes, hence the fixed ID and ticks.
// The comparisons build a fresh event every time instead of reusing the one lent to
// SharedSerialization.
ReceiveChatEvent EventWith(const std::string& text) {
    ReceiveChatEvent event;
    auto message = std::make_shared<Models::ChatMessage>(text, "Bob", 1, "*", false, false, 12, 340, 0);
    message->ID = 77;
    message->Datetime.Ticks = 639000000000000000;
    event.messages = {message};
    event.me = "kept";
    return event;
}

// The event is taken by value, so setting me here does not touch the caller's copy.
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
    // Names that occur elsewhere in the event, and the empty one, must take the long way. The
    // 200-letter name needs two bytes for its length, since one byte holds seven bits of it, up to
    // 127. The repeated last name shows that splicing still works after copies that could not use
    // it.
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
        // The inner block ends the life of shared before event.me is read again; by then the field
        // must hold its old value.
        SharedSerialization shared(provider, event, event.me);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.me.substr(0, 20));
            EXPECT_EQ(shared.Bytes(c.me), Alone(provider, EventWith("hello there"), c.me));
            // Spliced takes no name and tells how the latest Bytes call was made, so it has to
            // come after that call.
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
    // The first copy has to be made through Bytes; before that Splices answers false for the same
    // name.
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
        // The place of the name in the shared bytes runs from At up to Tail. Everything before At,
        // then the encoded name, then everything from Tail on must make the full message, even
        // when the name is 300 letters long and the stretch it replaces is shorter.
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
    // The literal is split because a hex escape takes every hex digit that follows: written in one
    // piece, the e and a of "each" would become part of the escape before them.
    const std::string imitation = std::string("\x01\x02") + "each" + "\x03\x04";
    auto event = EventWith(imitation);
    SharedSerialization shared(provider, event, event.me);
    // Several names in a row, because the fallback has to hold for every later copy and not just
    // the first.
    for (const std::string me : {"Alice", "Carol", "Dave"}) {
        EXPECT_EQ(shared.Bytes(me), Alone(provider, EventWith(imitation), me)) << me;
        EXPECT_FALSE(shared.Spliced()) << me;
    }
}
