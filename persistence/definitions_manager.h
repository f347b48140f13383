#pragma once
// Loads the game-data document from the web back end at start-up and holds
// it for the whole run; ready once a complete document has arrived.

#include "core/manager.h"
#include "platform/routine/task.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Models {
class DefinitionsHolder;
}

namespace Managers {

class Definitions : public IManager {
public:
    using Callback = std::function<void(std::shared_ptr<Models::DefinitionsHolder>)>;

    Definitions();
    ~Definitions() override;

    void Init() override;
    void Uninit() override;
    bool Ready() override { return ready; }

    // The callback of every request: keeps the answer, asks again later
    // while the back end is still preparing it.
    void ResponceHandler(std::shared_ptr<Models::DefinitionsHolder> answer);
    Task Retry(double seconds = 5);
    // A call that got no answer at all: asked again after a wait that
    // doubles from FirstRetry up to LongestRetry, until the document comes.
    void NoAnswer(const std::string& reason);
    static constexpr double FirstRetry = 5, LongestRetry = 60;

    // The last document received; null until the first answer.
    std::shared_ptr<Models::DefinitionsHolder> Holder;


    // Reads a document from its JSON text; null, with a log line naming the
    // list, the record and the member, when a value cannot be converted.
    static std::shared_ptr<Models::DefinitionsHolder> Load(std::string_view text);

    // Sets a document as if it had arrived complete (tests and tools).
    void SetLoaded(std::shared_ptr<Models::DefinitionsHolder> holder);

private:
    static constexpr std::size_t MaxRetired = 4;
    void Ask();
    void Retire();

    bool ready = false;
    int attempts = 0;
    int unanswered = 0;
    std::string action;
    bool isDevice = false;
    // The last few earlier documents stay alive: their records may still be
    // referenced by whatever read them during start-up.
    std::vector<std::shared_ptr<Models::DefinitionsHolder>> retired;
    // Answers and the retry wait never reach a manager that is gone.
    std::shared_ptr<Definitions*> self;
    RoutineHandle retry;

    REFLECT(Definitions, "Managers.Definitions", PRIVATE(ready), PRIVATE(action), PRIVATE(isDevice))
};

}  // namespace Managers
