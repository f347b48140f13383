#pragma once
// The client's fixed captions in its language. The lookups are static; as
// a scene component on the UI root it places the GUI manager's captions
// once, as soon as the game data is there, and keeps the chat input's
// hint in step with the chat category every frame.

#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/ui/widgets.h"

#include <string>
#include <vector>

namespace Scene {
class Node;
}

class DictCorrection : public Scene::Component {
public:
    // The text of the first entry with that key, English for "en" and
    // Russian for any other language; the key itself when the texts lack
    // it or are not loaded yet (it is asked every frame, so it never fails).
    static std::string GetStr(const std::string& key);
    static void PlaceText(UI::Text* txt, const std::string& key);
    // Places the text on the first frame at which the game data and the
    // client's managers are there.
    static void PlaceTextCor(Scene::Ref<UI::Text> txt, std::string key);
    // Places the text at `full` under root once root has a child at `check`.
    static void PlaceTextFind(Scene::Ref<Scene::Node> root, std::string check, std::string full, std::string key);
    // The chests window's reward panel and, in English, its price captions.
    static void Backsy();
    // Every key the client's fixed captions and system dialogs place, for
    // the game-data check.
    static const std::vector<std::string>& Keys();

    bool done = false;
    void Update() override;

private:
    static void PlaceAll();
    static void ChatHint();
};

// Puts one text, found by key, into one text element on its first frame.
class DictGetter : public Scene::Component {
public:
    std::string from = "chat_no_posts_popup";
    Scene::Ref<UI::Text> txt;
    void Start() override;
};

// Development aid: on key "h", writes every loaded text still in Russian
// to "gagaga.txt" in the working directory.
class ParseDict : public Scene::Component {
public:
    void Update() override;
    // The report's lines, as written.
    static std::vector<std::string> Report();
};
