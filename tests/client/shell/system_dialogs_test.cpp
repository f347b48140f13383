// The system dialogs on their real templates: the popup, the question, the
// confirm-with-price dialog, the video window, the options window and the
// alert line.

#include "client/battle/stats_disabler.h"
#include "client/shell/alert_window_view.h"
#include "client/shell/canvas_controller.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/shell/options_window_controller.h"
#include "client/shell/popup_window_controller.h"
#include "client/shell/question_window_controller.h"
#include "client/shell/reset_window_controller.h"
#include "client/shell/video_window_controller.h"
#include "client/widgets/confirmation.h"
#include "client/windows/competitive_windows.h"
#include "client/windows/vip_shop_controller.h"
#include "core/app.h"
#include "core/client.h"
#include "core/managers_container.h"
#include "diagnostics/analytics_controller.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/ui/driver.h"
#include "tests/support/sample_document.h"
#include "tests/support/shell_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Exercises the shell's dialogs through their controllers and then reads the results back from the
// scene nodes, using TextAt for captions and Shown for visibility. The fixture adds eight captions
// in two languages, selects English and empties the static records that the tests count. Dialog
// state is set through the controllers' setters, buttons are pressed through their onClick events,
// and time moves only when a test steps frames or seconds. Several controllers answer through
// static state such as the target screen or the analytics records, so a test resets or seeds that
// state before the action it checks.
class SystemDialogsTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        auto document = SampleDocument::Make();
        // The expected captions further down come from these rows: with English selected, "Reset",
        // "Upgrade", "Done" and "Reset all?" are the third column. Changing a text here changes
        // what the tests must expect.
        for (auto [key, ru, en] : std::vector<std::array<const char*, 3>>{
                 {"hard_options_button_103", "Да", "Yes"},
                 {"hard_options_button_104", "Нет", "No"},
                 {"hard_profile_button_24", "Сброс", "Reset"},
                 {"hard_skills_button_57", "Улучшить", "Upgrade"},
                 {"hard_synthesis_button_127", "Готово", "Done"},
                 {"hard_profile_text_popup_23", "Сбросить всё?", "Reset all?"},
                 {"hard_chat_popup_145", "Нельзя", "Not allowed"},
                 {"hard_chat_popup_292", "Отправлено", "Sent"}}) {
            Definitions::Lang lang;
            lang.Key = key;
            lang.Text = ru;
            lang.EnText = en;
            document->Lang.push_back(lang);
        }
        SampleDocument::Register(document);
        ManagersContainer::RegisterManager(std::make_shared<Managers::Client>());
        lobby = App::Manager<Managers::Lobby>();
        lobby->SetLanguage("en");
        // Both lists are static and outlive a test, so without clearing them the checks for
        // exactly one record would also count those of earlier tests.
        AnalyticsController::Popups.clear();
        AnalyticsController::Attempts.clear();
        // The video test expects this flag to become true, which proves something only if it
        // starts out false.
        StatsDisabler::noSurr = false;
    }

    static std::string TextAt(const UIControllerBase& row, const char* path) {
        Scene::Node* node = row.ViewNode() ? row.ViewNode()->Find(path) : nullptr;
        auto* text = node ? node->GetComponent<UI::Text>() : nullptr;
        return text ? text->text : "<none>";
    }
    // A missing view or node counts as hidden, the same as a node that is switched off.
    static bool Shown(const UIControllerBase& row, const char* path) {
        Scene::Node* node = row.ViewNode() ? row.ViewNode()->Find(path) : nullptr;
        return node && node->ActiveSelf();
    }

    // Borrowed from App, which hands out a plain pointer; the tests must not delete it.
    Managers::Lobby* lobby = nullptr;
};

// A caption that is a plain yes or no, in Russian or English and whatever its case, is replaced by
// the one for the current language: "да" becomes "Yes" and "NO" becomes "No". Other captions stay
// as given, and one extra character is enough for that, as "YES!" shows.
TEST_F(SystemDialogsTest, ThePopupsCaptionsButtonsAndCloseFollowSetFull) {
    struct Case {
        const char* yes;
        const char* no;
        int buttons;
        bool showClose;
        const char* shownYes;
        const char* shownNo;
    };
    auto& popup = *gui->PopupWindow;
    for (const auto& c : std::vector<Case>{{"да", "NO", 1, false, "Yes", "No"},
                                           {"Yes", "нет", 2, true, "Yes", "No"},
                                           {"В бой", "Отказ", 2, true, "В бой", "Отказ"},
                                           {"YES!", "No", 2, false, "YES!", "No"}}) {
        // The last argument is the duel stake. With -1 there is none, so the Duel row must stay
        // hidden in each round.
        popup.SetFull("Header", "Message", [] {}, [] {}, c.yes, c.no, c.buttons, false, nullptr, c.showClose, -1,
                      true, -1);
        EXPECT_EQ(TextAt(popup, "Yes/Text"), c.shownYes) << c.yes;
        EXPECT_EQ(TextAt(popup, "No/Text"), c.shownNo) << c.no;
        // The count only affects the no button: with 1 it is hidden, with 2 both buttons are up.
        EXPECT_EQ(Shown(popup, "No"), c.buttons != 1) << c.buttons;
        EXPECT_EQ(Shown(popup, "ButtonClose"), c.showClose);
        EXPECT_EQ(Shown(popup, "Close2"), c.showClose);
        EXPECT_FALSE(Shown(popup, "Duel"));
    }
    // A player's name with braces is set as it stands, never formatted.
    popup.SetFull("{0} and {}", "хочет пригласить вас в бой", nullptr, nullptr, "ДА", "НЕТ", 2, false, nullptr, true,
                  -1, false, 120);
    EXPECT_EQ(TextAt(popup, "Header"), "{0} and {}");
    // The stake of 120 brings up the Duel row, which repeats the header as the opponent's name and
    // shows the stake as gold.
    EXPECT_TRUE(Shown(popup, "Duel"));
    EXPECT_EQ(TextAt(popup, "Duel/DuelNm"), "{0} and {}");
    EXPECT_EQ(TextAt(popup, "Duel/DuelGold"), "120");
    // This call passes false where the table above passed true, and the popup's own image ends up
    // fully transparent.
    EXPECT_EQ(popup.ViewNode()->GetComponent<UI::Image>()->color.a, 0.0f);
}

// The "#t#" in the no caption is replaced by the whole seconds left. When they run out, the popup
// closes itself, calls the end callback and reports the answer "time".
TEST_F(SystemDialogsTest, TheCountdownShowsTheSecondsLeftAndEndsOnce) {
    auto& popup = *gui->PopupWindow;
    int ended = 0;
    popup.SetFull("Inviter", "Invite", [] {}, [] {}, "Go", "Later (#t#)", 2, true, [&] { ++ended; }, false, -1, false,
                  -1);
    popup.Show();
    std::vector<std::string> shown;
    // The frame limit turns a countdown that never ends into a failed check instead of a hang;
    // normally the loop stops when the popup hides.
    for (int frame = 0; frame < 400 && popup.IsShown(); ++frame) {
        ClientFrames(1);
        const std::string caption = TextAt(popup, "No/Text");
        // A caption is stored only when it differs from the last one, so many frames showing the
        // same second give one entry, while a skipped or repeated number would still break the
        // expected list.
        if (shown.empty() || shown.back() != caption) shown.push_back(caption);
    }
    const std::vector<std::string> expected{"Later (10)", "Later (9)", "Later (8)", "Later (7)",
                                            "Later (6)",  "Later (5)", "Later (4)", "Later (3)",
                                            "Later (2)",  "Later (1)", "Later (0)"};
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(popup.IsShown());
    // A fatal check, because the next lines index the first record.
    ASSERT_EQ(AnalyticsController::Popups.size(), 1u);
    EXPECT_EQ(AnalyticsController::Popups[0].answer, "time");
    EXPECT_EQ(AnalyticsController::Popups[0].power, "0");
    // Further frames after the close show that the expired countdown does not fire its callback
    // again.
    ClientFrames(30);
    EXPECT_EQ(ended, 1);
}

// A yes press runs the callback and reports the answer but does not hide the popup, so closing it
// is up to the callback.
TEST_F(SystemDialogsTest, AnswersReportAndLeaveThePopupToTheirCallback) {
    auto& popup = *gui->PopupWindow;
    // This value is set too early on purpose: SetFull hides the power row again. Power has to be
    // set after SetFull, as the second call does, and 1200 is what the report carries.
    popup.SetPower(900);
    int yes = 0;
    popup.SetFull("Inviter", "Revenge?", [&] { ++yes; }, nullptr, "Yes", "No", 2, false, nullptr, true, -1, false, 50);
    EXPECT_FALSE(Shown(popup, "Power")) << "SetFull hides the power row again";
    popup.SetPower(1200);
    popup.Show();
    ClientFrames(1);
    popup.View->yes->onClick.Invoke();
    EXPECT_EQ(yes, 1);
    EXPECT_TRUE(popup.IsShown());
    // The press stores the engine's current time; the tolerance leaves room for a few frames.
    EXPECT_NEAR(popup.lastClick, Engine::Instance().TimeF(), 0.2f);
    ASSERT_EQ(AnalyticsController::Popups.size(), 1u);
    EXPECT_EQ(AnalyticsController::Popups[0].message, "Revenge?");
    EXPECT_EQ(AnalyticsController::Popups[0].answer, "yes");
    EXPECT_EQ(AnalyticsController::Popups[0].power, "1200");
    EXPECT_EQ(TextAt(popup, "Duel/DuelPwr"), "1200");
    // The no button has no callback: a press does nothing, nor does Close2.
    popup.Close2();
    // The one record is still the yes answer, so Close2 has reported nothing.
    EXPECT_EQ(AnalyticsController::Popups.size(), 1u);
}

// A right press runs its callback and closes the window, and closing clears the title, hides the
// button and drops the callback. The window is shared, so whoever opens it next has to fill it
// again.
TEST_F(SystemDialogsTest, TheQuestionEmptiesOnClose) {
    auto& question = *gui->QuestionWindow;
    question.SetTitle("Новые земли!");
    question.SetInfo("Выполняй задания");
    int pressed = 0;
    question.SetRightButton("ОТКРЫТЬ ПОЗДНЕЕ", true, [&] { ++pressed; }, true);
    // The second argument says whether the button can be pressed and the last whether a press
    // closes the window. False for the former shows the Disabled image and clears interactable.
    question.SetLeftButton("Open", false, nullptr, false);
    question.SetLeftButtonCurrency(50, Scene::Sprite::Blank("crystal"), "FF0000FF");
    question.Show();
    EXPECT_EQ(TextAt(question, "Title"), "Новые земли!");
    EXPECT_TRUE(Shown(question, "Left/Image/Disabled"));
    EXPECT_FALSE(question.View->LeftButton->interactable);
    EXPECT_TRUE(Shown(question, "Left/Price"));
    EXPECT_TRUE(Shown(question, "Right/Price")) << "the other side's tag follows its button";
    // The colour string is read as red, green, blue, alpha: FF0000FF gives full red with full
    // opacity.
    EXPECT_EQ(question.View->LeftButtonCurrencyAmount->color, Scene::Color(1, 0, 0, 1));
    question.View->RightButton->onClick.Invoke();
    EXPECT_EQ(pressed, 1);
    EXPECT_FALSE(question.IsShown());
    EXPECT_EQ(TextAt(question, "Title"), "");
    EXPECT_FALSE(Shown(question, "Right"));
    // With the callback gone, a later press on the reused window can't run the old action.
    EXPECT_FALSE(question.onRightButtonClicked);
    EXPECT_TRUE(question.closeOnRightClick) << "the close flags keep their values";
}

// The dialog compares price and crystals when it opens. With 299 crystals for a price of 300 it
// offers the shop, while 300 for 300 is enough to confirm. A price of -1 means none was given and
// 500 is asked instead; a price of 0 is really free.
TEST_F(SystemDialogsTest, TheConfirmWithPriceDialogByPriceAndCrystals) {
    struct Case {
        const char* name;
        std::string header;
        int price;
        int crystals;
        int asked;
        bool shopFace;
        float panelAlpha;
        const char* confirmCaption;
    };
    auto& reset = *gui->ResetWindow;
    for (const auto& c : std::vector<Case>{{"no price given", "", -1, 600, 500, false, 1, "Reset"},
                                           {"free", "Free", 0, 0, 0, false, 0, "Done"},
                                           {"one crystal short", "Tickets", 300, 299, 300, true, 1, "Upgrade"},
                                           {"just enough", "Tickets", 300, 300, 300, false, 1, "Upgrade"}}) {
        SCOPED_TRACE(c.name);
        // The balance has to be in place before the dialog opens, because the shop face is checked
        // straight after Show with no frame in between.
        lobby->Crystal = c.crystals;
        int confirmed = 0;
        CanvasController::Screen = "Lobby";
        // Cleared in each round, or the "Vipshop" left by the short-of-crystals case would still
        // be there for the case after it.
        CanvasController::ScreenTo.clear();
        reset.SetContent([&] { ++confirmed; }, c.header, "", c.price, 0);
        reset.Show();
        EXPECT_EQ(reset.Model->Price.Value(), c.asked);
        EXPECT_EQ(TextAt(reset, "Price/PriceText"), std::to_string(c.asked));
        // A free offer still writes "0" into the price text; it is the panel around it that turns
        // transparent.
        EXPECT_EQ(reset.View->PriceText->GetNode()->Parent()->GetComponent<UI::CanvasGroup>()->alpha, c.panelAlpha);
        EXPECT_EQ(Shown(reset, "Bottom/Button/Image/ToShop"), c.shopFace);
        EXPECT_EQ(TextAt(reset, "Bottom/Button/Image/ResetText/Text"), c.confirmCaption);
        EXPECT_EQ(TextAt(reset, "Descr"), "Reset all?");
        EXPECT_EQ(reset.runes->Amount, c.crystals);
        // A marker value: the way to the shop sets it to 0, while a confirmation leaves the 3
        // untouched, so the two outcomes can be told apart.
        VipShopController::stageClick = 3;
        reset.YesClickedHandler();
        EXPECT_EQ(confirmed, c.shopFace ? 0 : 1);
        EXPECT_EQ(CanvasController::ScreenTo == "Vipshop", c.shopFace);
        EXPECT_EQ(VipShopController::stageClick, c.shopFace ? 0 : 3);
        // The yes button closes the dialog on both paths, whether it confirmed or led to the shop.
        EXPECT_FALSE(reset.IsShown());
    }
}

// Layout 0 shows the first set of nodes and the other layouts tried show the second. The header
// text goes to Header1 only for layouts 1 and 2; for 7 it is written to Header22.
TEST_F(SystemDialogsTest, TheConfirmWithPriceDialogsLayouts) {
    struct Case {
        int layout;
        bool firstPair;
        bool secondPair;
        const char* headerPath;  // where the header text lands
    };
    auto& reset = *gui->ResetWindow;
    // Layouts 1 and 2 take the first and second sprite, so the list needs both before SetContent
    // runs.
    reset.View->sprites = {Scene::Sprite::Blank("one"), Scene::Sprite::Blank("two")};
    for (const auto& c : std::vector<Case>{{0, true, false, "Header22"},
                                           {1, false, true, "Header1"},
                                           {2, false, true, "Header1"},
                                           {7, false, true, "Header22"}}) {
        // The layout number is part of the header, so text left over from an earlier round can't
        // satisfy the check.
        reset.SetContent(nullptr, "Tickets " + std::to_string(c.layout), "Buy three", 300, c.layout);
        EXPECT_EQ(Shown(reset, "Header22"), c.firstPair) << c.layout;
        EXPECT_EQ(Shown(reset, "Header1"), c.secondPair) << c.layout;
        EXPECT_EQ(Shown(reset, "Second"), c.secondPair) << c.layout;
        EXPECT_EQ(TextAt(reset, c.headerPath), "Tickets " + std::to_string(c.layout)) << c.layout;
        if (c.layout == 1 || c.layout == 2) {
            EXPECT_EQ(reset.View->image1->sprite->name, c.layout == 1 ? "one" : "two");
        }
    }
}

TEST_F(SystemDialogsTest, TwoSkipsWithinTenSecondsStartTheFirstStoryLevelOnce) {
    auto& video = *gui->VideoWindow;
    // The clock is past ten seconds before the first press, so a last skip time of zero could not
    // count as a recent skip.
    Seconds(10.5);
    video.Show();
    video.Set(0);
    EXPECT_TRUE(video.CloseButtonShown());
    // The recorders are created after the video is opened, just before the closes being tested.
    UI::Driver::Commands sent;
    Log::Capture log;
    video.Close();
    EXPECT_TRUE(video.IsShown()) << "an ordinary close only writes its line";
    EXPECT_TRUE(log.Contains("CLAMSY"));
    video.View->ButtonClose->onClick.Invoke();
    EXPECT_TRUE(Shown(video, "Block"));
    // The second press comes well within the ten seconds and also before the first one's delayed
    // hide.
    Seconds(0.1);
    video.View->ButtonClose->onClick.Invoke();
    // Long enough to pass the 0.8 s after which the window hides.
    Seconds(1.0);
    EXPECT_EQ(sent.Sent(), (std::vector<std::string>{"SetAnalyticsCommand", "StartLevelForceCommand"}))
        << "the level attempt's analytics record, then the level";
    // Two skips are reported to analytics, but the level is started and logged once.
    EXPECT_EQ(log.Count("Skipping skipping"), 1);
    const auto& events = AnalyticsController::Sent;
    // The event name begins with two non-ASCII bytes, not a plain C; typed with an ordinary C it
    // would not match.
    EXPECT_EQ(std::count(events.begin(), events.end(), "\xD0\xA1reature_character_video_skip"), 2);
    EXPECT_TRUE(StatsDisabler::noSurr);
    ASSERT_EQ(AnalyticsController::Attempts.size(), 1u);
    EXPECT_EQ(AnalyticsController::Attempts[0].level, "G1L1");
    EXPECT_FALSE(video.IsShown()) << "hidden 0.8 s after the skip";
    EXPECT_FALSE(Shown(video, "Block"));
}

TEST_F(SystemDialogsTest, ChangingCharacterSendsItsThreeCommandsInOrder) {
    auto& options = *gui->OptionsWindow;
    gui->Tournament->match = true;
    // Three entries are put in so that the empty list checked below can only come from the change
    // of character.
    lobby->Properties.resize(3);
    UI::Driver::Commands sent;
    options.ChangePerc();
    EXPECT_EQ(sent.Sent(),
              (std::vector<std::string>{"LeaveTournamentCommand", "LeaveFromPartyCommand", "LogoutCommand"}));
    // The match flag is cleared on the client at once; no frame is stepped before the check.
    EXPECT_FALSE(gui->Tournament->match);
    EXPECT_TRUE(lobby->Properties.empty());
    EXPECT_EQ(CanvasController::ScreenTo, "Creation");
}

TEST_F(SystemDialogsTest, TheOptionsWindowsLanguageButtonIsForStaffOnly) {
    auto& options = *gui->OptionsWindow;
    options.Show();
    struct Case {
        bool staff;
        bool shown;
    };
    for (const auto& c : std::vector<Case>{{false, false}, {true, true}}) {
        lobby->Staff = c.staff;
        // The button is forced on first, so the non-staff case shows that the frame itself hides
        // it. Visibility is worked out again as frames run, not only when the window opens.
        options.View->switchLang->GetNode()->SetActive(true);
        ClientFrames(1);
        EXPECT_EQ(Shown(options, "SwitchLang"), c.shown) << c.staff;
    }
    EXPECT_EQ(TextAt(options, "SwitchLang/Lang"), "en");
    // Switches from "en" to "ru"; the label is read after a frame has run.
    Windows::OptionsWindowController::SwitchLang();
    ClientFrames(1);
    EXPECT_EQ(TextAt(options, "SwitchLang/Lang"), "ru");
    // Switching account asks to quit; closing waits while that is asked.
    options.SwitchAcc();
    EXPECT_TRUE(Shown(options, "QuitGame"));
    options.View->closeOpt->onClick.Invoke();
    EXPECT_TRUE(options.IsShown());
    // The prompt is taken down by hand, and the same close press that was ignored before now
    // works.
    options.View->quitGame->SetActive(false);
    options.View->closeOpt->onClick.Invoke();
    EXPECT_FALSE(options.IsShown());
}

// The same button has to be pressed twice: the first press must not request a quit, the second
// does. The offline notice needs a single press.
TEST_F(SystemDialogsTest, QuittingTakesTwoConfirmationsAndTheOfflineNoticeQuitsAtOnce) {
    auto& options = *gui->OptionsWindow;
    options.Show();
    options.SwitchAcc();
    ClientFrames(1);
    auto* confirmation = options.View->quitGame->GetComponent<Confirmation>();
    ASSERT_TRUE(confirmation && confirmation->firstConfirm);
    confirmation->firstConfirm->onClick.Invoke();
    EXPECT_FALSE(Engine::Instance().QuitRequested());
    confirmation->firstConfirm->onClick.Invoke();
    EXPECT_TRUE(Engine::Instance().QuitRequested());
    // The quit request lives in the shared engine. Without this reset, the offline check below
    // would pass on the request made here.
    Engine::Instance().Reset();

    auto& offline = *gui->OfflineWindow;
    ASSERT_TRUE(offline.View->YesButton);
    offline.View->YesButton->onClick.Invoke();
    EXPECT_TRUE(Engine::Instance().QuitRequested());
    Engine::Instance().Reset();
}

// Code 5 gives a green line, 4 and 0 a red one.
TEST_F(SystemDialogsTest, AlertsAreColouredByCodeAndANewOneRestartsTheSlide) {
    auto& alert = *gui->AlertWindow;
    alert.Open();
    auto* view = alert.View.Get();
    ASSERT_TRUE(view && view->popup && view->start);
    struct Case {
        int code;
        Scene::Color colour;
    };
    for (const auto& c : std::vector<Case>{{4, Scene::Color::Red()}, {5, Scene::Color::Green()}, {0, Scene::Color::Red()}}) {
        view->Show("line", c.code);
        EXPECT_EQ(view->popup->GetComponentInChildren<UI::Text>(true)->color, c.colour) << c.code;
        // From the second round on, the previous alert has already slid for ten frames, so
        // standing at the start again proves that Show restarts the slide.
        EXPECT_EQ(view->popup->Position().y, view->start->Position().y);
        ClientFrames(10);
        EXPECT_LT(view->popup->Position().y, view->start->Position().y) << "it slides down";
        EXPECT_TRUE(view->IsShown());
    }
    // No new alert arrives here, so the last one can finish, hide itself and stop animating.
    Seconds(1.1);
    EXPECT_FALSE(view->IsShown());
    EXPECT_FALSE(view->doAnimate);
}

}  // namespace
