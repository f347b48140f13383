#include "core/serialize_provider.h"

#include "core/messages/message.h"
#include "platform/log/log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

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
    ASSERT_TRUE(back && back->Value);
    EXPECT_TRUE(provider.DeserializeAs<IEvent>(*back->Value));
}
