#pragma once
// Listener lists of UI controls: listeners run in the order they were added;
// one may remove itself or another while the list runs.

#include "platform/event/multicast.h"

#include <functional>

namespace UI {

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;
    SubscriptionId AddListener(Listener listener) { return listeners_.Add(std::move(listener)); }
    void RemoveListener(SubscriptionId id) { listeners_.Remove(id); }
    void RemoveAllListeners() { listeners_.Clear(); }
    std::size_t ListenerCount() const { return listeners_.Count(); }
    void Invoke(Args... args) const { listeners_.Invoke(args...); }

private:
    Multicast<Args...> listeners_;
};

}  // namespace UI
