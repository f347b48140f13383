/*
 * Plays subtitles in time with a video: timed lines are collected from the language table by key,
 * sorted by start, typed out character by character, held until their end time and faded. One run
 * at a time owns the text: a new PlaySubtitle raises another to make the running one quit, and
 * waits for inSub to drop before it begins. A run is suspended across frames, so it checks its
 * text and player again after waiting.
 */
#include "client/widgets/lobby_widgets.h"

#include "client/shell/canvas_controller.h"
#include "client/shell/lobby.h"
#include "client/shell/text_case.h"
#include "core/app.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/loop/engine.h"
#include "platform/routine/routines.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace Widgets {

namespace {

// The time after `tag` in a subtitle key: two characters of minutes, a
// separator, six characters of seconds with a decimal point.
std::optional<float> KeyTime(const std::string& key, const char* tag) {
    const auto at = key.find(tag);
    // Both tags are three characters long, and nine follow for the time. "st_01:05.250" gives 1
    // minute and 5.25 seconds, so 65.25; the separator can be any character.
    if (at == std::string::npos || at + 3 + 9 > key.size()) return std::nullopt;
    const char* begin = key.data() + at + 3;
    int minutes = 0;
    double seconds = 0;
    auto m = std::from_chars(begin, begin + 2, minutes);
    auto s = std::from_chars(begin + 3, begin + 9, seconds);
    // Both numbers must fill their fields completely: "1x" as minutes gives no time rather than 1.
    if (m.ec != std::errc() || m.ptr != begin + 2 || s.ec != std::errc() || s.ptr != begin + 9) return std::nullopt;
    return static_cast<float>(minutes * 60 + seconds);
}

// Byte offsets of the UTF-8 characters of a text, and its length at the end.
std::vector<std::size_t> CharacterStarts(const std::string& text) {
    std::vector<std::size_t> starts;
    // Bytes of the form 10xxxxxx continue a character and are skipped: "éa" gives 0 and 2, then
    // the length 3.
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
    starts.push_back(text.size());
    return starts;
}

}  // namespace

std::vector<Bideo> RewardsBarWidgetController::Subtitles(const std::string& name) {
    std::vector<Bideo> lines;
    const auto* definitions = App::Definitions();
    if (!definitions || name.empty()) return lines;
    for (const auto& entry : definitions->Lang) {
        if (entry.Key.find(name) == std::string::npos) continue;
        auto beg = KeyTime(entry.Key, "st_");
        auto end = KeyTime(entry.Key, "fn_");
        if (!beg || !end) continue;
        lines.push_back({*beg, *end, entry.GetText()});
    }
    std::stable_sort(lines.begin(), lines.end(), [](const Bideo& a, const Bideo& b) { return a.beg < b.beg; });
    return lines;
}

std::string RewardsBarWidgetController::Typed(const std::string& phrase, std::size_t revealed) {
    const auto starts = CharacterStarts(phrase);
    const std::size_t count = starts.size() - 1;
    if (revealed >= count) return phrase;
    const std::size_t cut = starts[revealed];
    // The rest stays in the text at zero alpha, so it takes its space from the start and the line
    // does not shift while typing. "ABC" with 1 revealed shows A and hides BC.
    return phrase.substr(0, cut) + "<color=#ffffff00>" + phrase.substr(cut) + "</color>";
}

Task RewardsBarWidgetController::PlaySubtitle(std::string key, Scene::Ref<UI::Text> text,
                                              Scene::Ref<Media::VideoPlayer> player) {
    lastSubtitle = key;
    if (auto* p = player.Get()) {
        p->Stop();
        p->Play();
    }
    if (inSub) {
        another = true;
        while (inSub) co_await NextFrame{};
    }
    another = false;
    inSub = true;
    auto show = [&text](const std::string& value, float alpha) {
        if (auto* t = text.Get()) {
            t->text = value;
            t->color = Scene::Color(1, 1, 1, alpha);
        }
    };
    show("", 1);
    // The video was started before the wait above, so its clock goes back to 0 for the first line.
    if (auto* p = player.Get()) p->time = 0;
    const auto lines = Subtitles(key);
    // Without a player this stays at -1, so the wait loops also test player; otherwise they would
    // not end once it is gone.
    auto videoTime = [&player] { return player ? player->time : -1.0; };
    for (const auto& line : lines) {
        while (!another && player && videoTime() < line.beg) co_await NextFrame{};
        if (another || !player || !text) break;
        const std::string phrase = TextCase::Upper(line.phrase);
        // Offsets are taken after upper-casing, which can change the byte length of a character.
        const auto starts = CharacterStarts(phrase);
        const std::size_t count = starts.size() - 1;
        show(Typed(phrase, 0), 1);
        for (std::size_t i = 0; i < count && !another; ++i) {
            // A space shows without a wait.
            if (phrase[starts[i]] != ' ') co_await Seconds(0.05f);
            if (another || !text) break;
            show(Typed(phrase, i + 1), 1);
        }
        while (!another && player && videoTime() <= line.end) co_await NextFrame{};
        float alpha = 1;
        while (!another && text && alpha > 0) {
            co_await NextFrame{};
            // Alpha falls by 2 per second, so the fade lasts about half a second at any frame
            // rate.
            alpha = std::max(0.0f, alpha - 2 * Engine::Instance().DeltaTime());
            if (auto* t = text.Get()) t->color = Scene::Color(1, 1, 1, alpha);
        }
        show("", 1);
        if (another || !player || !text) break;
    }
    inSub = false;
}

}  // namespace Widgets
