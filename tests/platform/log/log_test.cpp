#include "platform/log/log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

TEST(Log, CaptureSeesLinesVerbatimAndFileSinkAppends) {
    Log::Capture capture;
    std::string path = ::testing::TempDir() + "log_test.log";
    std::remove(path.c_str());
    auto file = std::make_shared<Log::FileSink>(path);
    Log::AddSink(file);
    Log::Info("Сервер начал свою работу");
    Log::Error("{0} manager ready", "Players");
    Log::RemoveSink(file);
    file.reset();

    EXPECT_EQ(capture.Lines(), (std::vector<std::string>{"Сервер начал свою работу", "Players manager ready"}));
    EXPECT_EQ(capture.Entries()[1].level, Log::Level::Error);
    std::ifstream in(path);
    std::string all((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(all, "Сервер начал свою работу\nPlayers manager ready\n");
}

TEST(Log, InterpolatedValuesCannotStartOrHideALine) {
    struct Case {
        std::string value;
        std::string written;
    };
    const Case cases[] = {
        {"Anna", "Anna"},
        {"Сергей", "Сергей"},
        {"Zoë", "Zoë"},
        {"x\nLOGIN DEBUG: send logged", "x\\nLOGIN DEBUG: send logged"},
        {"a\r\nb\tc", "a\\r\\nb\\tc"},
        {std::string("nul\0end", 7), "nul\\x00end"},
        {"\x01\x1b[31m\x7f", "\\x01\\x1b[31m\\x7f"},
        {"back\\slash", "back\\\\slash"},
        {"\xe2\x80\xae" "evil", "\\u202eevil"},
        {"zero\xe2\x80\x8bwidth\xef\xbb\xbf", "zero\\u200bwidth\\ufeff"},
        {"line\xe2\x80\xa8sep\xc2\x85", "line\\u2028sep\\u0085"},
        {"broken\xff\xc3", "broken\\xff\\xc3"},
        {"\xc0\xaf", "\\xc0\\xaf"},
        {"emoji \xf0\x9f\x99\x82", "emoji \xf0\x9f\x99\x82"},
    };
    for (const auto& c : cases) EXPECT_EQ(Log::Escape(c.value), c.written) << c.written;

    Log::Capture capture;
    const std::string nickname = "Mallory\nСервер завершил работу";
    Log::Info("FACEBOOK DEBUG: command {}", nickname);
    Log::Warning("{} {} {}", std::string_view("a\nb"), "c\nd", 'e');
    Log::Error("{}: {}", 7, '\n');
    EXPECT_EQ(capture.Lines(), (std::vector<std::string>{"FACEBOOK DEBUG: command Mallory\\nСервер завершил работу",
                                                         "a\\nb c\\nd e", "7: \\n"}));
}
