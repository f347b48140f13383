#include "persistence/library.h"

#include "client/shell/login_window_controller.h"
#include "core/app_controller.h"
#include "platform/http/http.h"
#include "platform/log/log.h"
#include "platform/scene/node.h"
#include "platform/scene/resources.h"
#include "platform/scene/world.h"
#include "platform/ui/widgets.h"
#include "tests/support/client_shell.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/webapi_stand_in.h"

#include <nlohmann/json.hpp>
#include <png.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

// A small picture of width x height as PNG bytes.
std::string Png(int width, int height) {
    // libpng's simplified API wants the struct zeroed and the version set before any call. RGBA
    // takes four bytes a pixel, so a 3 x 4 picture needs 48 bytes, each set to 200 here.
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4, 200);
    png_alloc_size_t size = 0;
    // With a null buffer libpng just reports how many bytes it needs, so this call measures and
    // the next one writes. A row stride of 0 means the rows are packed without gaps.
    png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
    std::string bytes(size, '\0');
    png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr);
    // The writing call stores the count it really used in size, so the string is cut to exactly
    // the PNG data.
    bytes.resize(size);
    return bytes;
}

class LibraryTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Scene::World::Instance().Reset();
        Scene::Resources::Instance().Reset();
        // The process id and the test name keep parallel runs apart. Clearing the folder first
        // matters because a process id can come round again, and an old cache file would hide a
        // download.
        folder_ = std::filesystem::temp_directory_path() /
                  ("library-test-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ / "site" / "images" / "icons");
        std::filesystem::create_directories(folder_ / "site" / "images" / "other");
        std::ofstream(folder_ / "site" / "definitions.json") << R"({"Loading":false})";
        // The two files named sword.png differ in size, 3 x 4 against 5 x 5, so a texture's width
        // tells which of them was loaded. Each temporary stream closes at the end of its
        // statement, so the files are complete before the server starts.
        std::ofstream(folder_ / "site" / "images" / "icons" / "sword.png", std::ios::binary) << Png(3, 4);
        std::ofstream(folder_ / "site" / "images" / "other" / "sword.png", std::ios::binary) << Png(5, 5);
        std::ofstream(folder_ / "site" / "images" / "icons" / "shield.png", std::ios::binary) << Png(6, 2);
        std::ofstream(folder_ / "site" / "images" / "icons" / "bad.png", std::ios::binary) << "not a picture";
        server_ = std::make_unique<WebApiStandIn>((folder_ / "site").string());
        ASSERT_TRUE(server_->Running());
        root_ = std::make_unique<AppController>();
        // The address and the data folder are filled in before StartLibrary, so the manager's Init
        // already finds them.
        root_->Config.ServerAddress = server_->Address();
        root_->Config.DataFolder = (folder_ / "data").string();
        StartLibrary();
    }
    void TearDown() override {
        // Routines and transfers are stopped first, so none of them can call into the manager
        // while it is being taken down. The folder goes after the server that serves from it.
        Routines::Shared().StopAll();
        Http::Client::Shared().CancelAll();
        // The pointer is null when SetUp stopped at its assertion, because TearDown still runs
        // then.
        if (library_) library_->Uninit();
        library_.reset();
        ClientShell::Reset();
        Scene::World::Instance().Reset();
        root_.reset();
        server_.reset();
        std::filesystem::remove_all(folder_);
        EngineFixture::TearDown();
    }

    // A new run of the client: a fresh manager over the same data folder.
    void StartLibrary() {
        // The new manager is constructed before the assignment destroys the old one, so the old
        // one has to be shut down by hand first. On the call from SetUp there is no old one.
        if (library_) library_->Uninit();
        library_ = std::make_unique<Managers::Library>();
        library_->Init();
    }

    // Frames of 0.05 s until the predicate holds; bounded by wall time, not
    // by frames, so a loaded machine does not fail a slow answer.
    template <class P>
    static bool RunUntil(P done, double seconds = 60) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done() && std::chrono::steady_clock::now() < end) {
            Frames(1, 0.05f);
            // The real pause lets the server and the network work between frames. Game time runs
            // much faster than wall time here: 0.05 s passes for about every millisecond slept.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Asks once more, so a condition met by the very last frame still counts as success.
        return done();
    }
    // A fixed number of frames, with time for answers in flight.
    static void RunFrames(int frames) {
        // Sixty frames advance the game clock by 3 s but sleep for only about 120 ms, so retry
        // delays can be outwaited cheaply.
        for (int i = 0; i < frames; ++i) {
            Frames(1, 0.05f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    std::vector<std::string> ImageRequests() const {
        std::vector<std::string> paths;
        const auto seen = nlohmann::json::parse(server_->Control("requests"));
        for (auto& r : seen["data"]) paths.push_back(r["path"].get<std::string>());
        return paths;
    }

    static UI::Image* NewImage(const std::string& name) {
        return Scene::Node::Create(name)->AddComponent<UI::Image>();
    }
    // A null sprite reads as "none", so comparisons need no null check. While a download is
    // pending the name is that of the placeholder, "Sprites/clock".
    static std::string Shown(const UI::Image* image) { return image->sprite ? image->sprite->name : "none"; }

    std::filesystem::path folder_;
    std::unique_ptr<WebApiStandIn> server_;
    std::unique_ptr<AppController> root_;
    std::unique_ptr<Managers::Library> library_;
};

TEST_F(LibraryTest, TenReceiversShareOneDownloadThenTheCacheFileServesARestart) {
    std::vector<UI::Image*> images;
    for (int i = 0; i < 10; ++i) {
        images.push_back(NewImage("Icon" + std::to_string(i)));
        library_->SetImageSprite(images.back(), "icons/sword.png");
    }
    for (auto* image : images) EXPECT_EQ(Shown(image), "Sprites/clock");
    // Waits for the receiver that was added last; the loop below then requires the other nine to
    // have been served by the same moment.
    ASSERT_TRUE(RunUntil([&] { return Shown(images.back()) == "icons/sword.png"; }));
    for (auto* image : images) {
        EXPECT_EQ(Shown(image), "icons/sword.png");
        EXPECT_TRUE(image->Enabled());
    }
    EXPECT_EQ(images[0]->sprite->texture->Width(), 3);
    EXPECT_EQ(images[0]->sprite->texture->Height(), 4);
    EXPECT_EQ(images[0]->sprite->pivot, Scene::Vec2(0.5f, 0.5f));
    // Ten calls for one address led to one request, and the cache file is named after the last
    // part of the address, so "icons/sword.png" becomes data/sword.png.
    EXPECT_EQ(ImageRequests(), std::vector<std::string>{"/icons/sword.png"});
    EXPECT_TRUE(std::filesystem::is_regular_file(folder_ / "data" / "sword.png"));
    EXPECT_TRUE(library_->downloading.empty());

    // The fresh manager has no sprites in memory, so a picture shown without running a frame must
    // come from the data folder.
    StartLibrary();
    UI::Image* again = NewImage("Again");
    library_->SetImageSprite(again, "icons/sword.png");
    EXPECT_EQ(Shown(again), "icons/sword.png");  // from the file, at once
    // Another address with the same file name gets the same file's picture.
    UI::Image* twin = NewImage("Twin");
    library_->SetImageSprite(twin, "other/sword.png");
    // A width of 3 rather than 5 shows that the cache is keyed by file name, not by the whole
    // address. Two pictures with equal names in different folders therefore share one cache file.
    EXPECT_EQ(twin->sprite->texture->Width(), 3);
    Frames(3);
    EXPECT_EQ(ImageRequests().size(), 1u);
}

TEST_F(LibraryTest, AReceiverDestroyedWhileWaitingIsLeftAlone) {
    UI::Image* gone = NewImage("Gone");
    UI::Image* kept = NewImage("Kept");
    library_->SetImageSprite(gone, "icons/shield.png");
    library_->SetImageSprite(kept, "icons/shield.png");
    // The waiting list still refers to the destroyed image when the answer arrives. The library
    // must skip it, still serve the second receiver, and leave no routine behind.
    Scene::DestroyImmediate(gone->GetNode());
    ASSERT_TRUE(RunUntil([&] { return Shown(kept) == "icons/shield.png"; }));
    EXPECT_EQ(Routines::Shared().Count(), 0u);
}

TEST_F(LibraryTest, EmptyOrZeroAddressClearsAndHides) {
    for (const std::string address : {"", "0"}) {
        UI::Image* image = NewImage("Icon");
        // An old sprite is planted first, so that the null afterwards proves clearing and not just
        // an untouched receiver.
        image->sprite = Scene::Sprite::Blank("old");
        library_->SetImageSprite(image, address);
        EXPECT_EQ(image->sprite, nullptr) << address;
        EXPECT_FALSE(image->Enabled()) << address;
        auto* renderer = Scene::Node::Create("R")->AddComponent<Scene::SpriteRenderer>();
        renderer->sprite = Scene::Sprite::Blank("old");
        library_->SetRendererSprite(renderer, address);
        EXPECT_EQ(renderer->sprite, nullptr) << address;
    }
    Frames(2);
    EXPECT_TRUE(ImageRequests().empty());
}

TEST_F(LibraryTest, FiveFailuresCountDownThenParkUntilReconnet) {
    // Seven failures cover both rounds: five use up the first round, two more fall after the
    // signal, and the eighth request succeeds.
    server_->Control("fail?count=7");
    Log::Capture capture;
    UI::Image* image = NewImage("Icon");
    library_->SetImageSprite(image, "icons/shield.png");
    const std::string url = "http://" + server_->Address() + "/icons/shield.png";
    auto failures = [&] {
        std::vector<std::string> lines;
        for (auto& line : capture.Lines()) {
            // rfind with position 0 can match only at the start of the line, so lines that merely
            // contain the text are not counted.
            if (line.rfind("Ошибка загрузки ресурса", 0) == 0) lines.push_back(line);
        }
        return lines;
    };
    ASSERT_TRUE(RunUntil([&] { return failures().size() == 5; }));
    RunFrames(60);  // three seconds more: parked, nothing new
    std::vector<std::string> expected;
    for (int tries = 5; tries >= 1; --tries) {
        expected.push_back("Ошибка загрузки ресурса ( " + url + " ) попыток " + std::to_string(tries));
    }
    EXPECT_EQ(failures(), expected);
    EXPECT_EQ(ImageRequests().size(), 5u);
    // A parked address stays in the downloading list. That is why the later receiver joins the
    // wait instead of starting a request of its own.
    EXPECT_EQ(library_->downloading, std::vector<std::string>{"icons/shield.png"});
    EXPECT_EQ(Shown(image), "Sprites/clock");

    UI::Image* later = NewImage("Later");
    library_->SetImageSprite(later, "icons/shield.png");
    Frames(2);
    EXPECT_EQ(ImageRequests().size(), 5u);  // a parked address starts no new download

    // Re-armed: ten more tries; two fail, the third gets the picture.
    library_->Reconnet = true;
    ASSERT_TRUE(RunUntil([&] { return Shown(later) == "icons/shield.png"; }));
    EXPECT_EQ(Shown(image), "icons/shield.png");
    // The library clears the flag itself once it has taken the signal, so one set re-arms it once.
    EXPECT_FALSE(library_->Reconnet);
    EXPECT_EQ(failures().size(), 7u);
    // The count is logged before it is lowered: the new round of ten logs 10 and then 9, which
    // makes 5 + 2 = 7 lines in all.
    EXPECT_EQ(failures().back(), "Ошибка загрузки ресурса ( " + url + " ) попыток 9");
    EXPECT_TRUE(capture.Contains("DL_INI: icons/shield.png"));
}

TEST_F(LibraryTest, UndecodablePictureIsABlankTwoByTwo) {
    UI::Image* image = NewImage("Icon");
    library_->SetImageSprite(image, "icons/bad.png");
    // Bytes that don't decode still end the wait, and the sprite carries the address as its name.
    // Only the texture size, 2 x 2, tells it from a real picture.
    ASSERT_TRUE(RunUntil([&] { return Shown(image) == "icons/bad.png"; }));
    EXPECT_EQ(image->sprite->texture->Width(), 2);
    EXPECT_EQ(image->sprite->texture->Height(), 2);
    StartLibrary();  // and from the cache file likewise
    UI::Image* again = NewImage("Again");
    library_->SetImageSprite(again, "icons/bad.png");
    EXPECT_EQ(again->sprite->texture->Width(), 2);
}

TEST_F(LibraryTest, CacheNamesStayInsideTheCacheFolder) {
    struct Case {
        std::string address, file;
    };
    const std::string data = (folder_ / "data").string();
    // The last part of the address becomes the file name. A part that is empty, a dot or two dots
    // gives an empty path, and so does a name with backslashes, which some systems treat as
    // separators.
    for (const Case& c : {Case{"icons/sword.png", data + "/sword.png"}, Case{"icons/..", ""}, Case{"icons/.", ""},
                          Case{"icons/", ""}, Case{"a\\..\\..\\x", ""}}) {
        EXPECT_EQ(library_->CacheFile(c.address), c.file) << c.address;
    }
    Log::Capture capture;
    // An address without a slash comes back whole, and the case is logged.
    EXPECT_EQ(Managers::Library::Truno("plain.png"), "plain.png");
    EXPECT_TRUE(capture.Contains("RREERR"));

}

TEST_F(LibraryTest, RendererGetsThePictureAndFirstPictureWins) {
    auto* renderer = Scene::Node::Create("Projectile")->AddComponent<Scene::SpriteRenderer>();
    library_->SetRendererSprite(renderer, "icons/shield.png");
    EXPECT_EQ(renderer->sprite->name, "Sprites/clock");
    ASSERT_TRUE(RunUntil([&] { return renderer->sprite->name == "icons/shield.png"; }));
    auto first = library_->sprites.at("icons/shield.png");
    // Delivers a second texture for an address that already has a sprite. The stored entry must
    // stay the same object, since receivers may already be showing it.
    library_->SpriteDownloadHandler("icons/shield.png", std::make_shared<Scene::Texture>(9, 9));
    EXPECT_EQ(library_->sprites.at("icons/shield.png"), first);
    EXPECT_EQ(first->texture->filterMode, Scene::FilterMode::Bilinear);
    EXPECT_TRUE(first->texture->compressed);
}

TEST_F(LibraryTest, PreloadChainRunsOneEntryAfterAnother) {
    // The list mixes both line endings and has a blank line, which must be dropped. It is
    // registered before StartLibrary because Init reads it.
    Scene::Resources::Instance().RegisterText("toload", "icons/sword.png\r\n\r\nicons/shield.png\nother/sword.png\n");
    StartLibrary();
    ASSERT_EQ(library_->ft, (std::vector<std::string>{"icons/sword.png", "icons/shield.png", "other/sword.png"}));
    Managers::Library::maxAss = 3;
    library_->MakeCache(library_->ft[0], 1);
    ASSERT_TRUE(RunUntil([] { return Managers::Library::curAss >= 3; }));
    // The login window's bar followed every entry: the second's count is
    // still written under the finished bar.
    EXPECT_EQ(Windows::LoginWindowController::ProgressNum, "2 из 3");
    // Two of three entries is 66.67 percent, and the text shows it cut down to 66, not rounded to
    // 67.
    EXPECT_EQ(Windows::LoginWindowController::ProgressPrc, "Загрузка 66%");
    EXPECT_FALSE(Windows::LoginWindowController::ProgressBarShown);
    EXPECT_TRUE(Windows::LoginWindowController::DownloadComplete);
    // The third shares the first one's file name, so it comes from the cache.
    EXPECT_EQ(ImageRequests(), (std::vector<std::string>{"/icons/sword.png", "/icons/shield.png"}));
    // Sprites are kept by full address and cache files by file name, so three sprites come from
    // two downloads.
    EXPECT_EQ(library_->sprites.size(), 3u);
}

TEST_F(LibraryTest, UninitEndsWaitingAndStopsDownloads) {
    server_->Control("fail?count=100");
    UI::Image* image = NewImage("Icon");
    library_->SetImageSprite(image, "icons/sword.png");
    ASSERT_TRUE(RunUntil([&] { return ImageRequests().size() >= 1; }));
    library_->Uninit();
    EXPECT_FALSE(library_->Ready());
    // The 3 s of game time is long enough for another try to show up, so a request count still at
    // 1 proves that Uninit ended the retries.
    RunFrames(60);
    EXPECT_EQ(ImageRequests().size(), 1u);
    EXPECT_EQ(Routines::Shared().Count(), 0u);
}

}  // namespace
