/*
 * Tests the log from the formatted line to its destinations: captures, plain and rotating files,
 * and the console. Sinks, the console switch and the value limit are shared by the whole process,
 * so each test takes its sinks out again. File lines may be held back for a while. Removing a sink
 * or logging an error writes them out, so the tests do one of these, or wait, before reading a
 * file.
 */
#include "platform/log/log.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

TEST(Log, CaptureSeesLinesVerbatimAndFileSinkAppends) {
    Log::Capture capture;
    std::string path = ::testing::TempDir() + "log_test.log";
    // The sink appends, so a file left by an earlier run would spoil the comparison.
    std::remove(path.c_str());
    auto file = std::make_shared<Log::FileSink>(path);
    Log::AddSink(file);
    Log::Info("Сервер начал свою работу");
    Log::Error("{0} manager ready", "Players");
    // Removal writes out the held lines, and dropping the last reference then lets the sink go
    // before the file is read.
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
    // Control characters, line separators, and invisible or direction-changing characters become
    // escapes, while ordinary letters and emoji pass unchanged. A backslash is doubled, so a typed
    // "\n" differs from an escaped line break. Bytes that are not valid UTF-8 are written one by
    // one in hex, and the overlong pair c0 af counts as invalid. The explicit length 7 keeps the
    // text after the embedded zero byte.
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
    // A view, a C string and a single character take different paths through the formatter, and
    // each must be escaped.
    Log::Warning("{} {} {}", std::string_view("a\nb"), "c\nd", 'e');
    Log::Error("{}: {}", 7, '\n');
    EXPECT_EQ(capture.Lines(), (std::vector<std::string>{"FACEBOOK DEBUG: command Mallory\\nСервер завершил работу",
                                                         "a\\nb c\\nd e", "7: \\n"}));
}

TEST(Log, InterpolatedTextsAreCutToTheValueLimit) {
    struct Case {
        std::size_t limit;
        std::string value;
        std::string written;
    };
    const std::string longName(200000, 'a');
    // A text of exactly the limit is left whole. With a limit of 3, the six letters of "Сергей"
    // keep three, and the suffix gives the full size of 12 bytes. An invalid byte counts as one
    // character, and a limit of 0 turns cutting off.
    const Case cases[] = {
        {256, longName, std::string(256, 'a') + "...(200000 bytes)"},
        {256, std::string(256, 'b'), std::string(256, 'b')},
        // Characters, not bytes, and the cut never splits one.
        {3, "Сергей", "Сер...(12 bytes)"},
        {2, "\xf0\x9f\x99\x82\xf0\x9f\x99\x82\xf0\x9f\x99\x82", "\xf0\x9f\x99\x82\xf0\x9f\x99\x82...(12 bytes)"},
        // Escaped after the cut: what is kept cannot break the line either.
        {4, "ab\ncdef", "ab\\nc...(7 bytes)"},
        {2, "\xff\xff\xff", "\\xff\\xff...(3 bytes)"},
        {0, longName, longName},
    };
    for (const auto& c : cases) {
        Log::SetValueLimit(c.limit);
        EXPECT_EQ(Log::Bounded(c.value), c.written) << c.limit;
    }
    // The limit is global and the loop leaves it at 0, so it is set again for what follows.
    Log::SetValueLimit(256);

    Log::Capture capture;
    Log::Info("FACEBOOK DEBUG: command {}", longName);
    Log::Info("{} {}", std::string_view(longName), longName.c_str());
    const auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "FACEBOOK DEBUG: command " + std::string(256, 'a') + "...(200000 bytes)");
    // Each value takes 256 characters and a 17-byte suffix. Two of them and a space make 547
    // bytes.
    EXPECT_LT(lines[1].size(), 600u);
}

TEST(Log, TheRotatingFileKeepsItsBoundAndItsNumberOfPieces) {
    const std::string path = ::testing::TempDir() + "rotating_log_test.log";
    for (const auto& name : {path, path + ".1", path + ".2", path + ".3"}) std::remove(name.c_str());
    {
        std::ofstream earlier(path);
        // 100 bytes already in the file count toward the bound of the first piece.
        earlier << std::string(99, 'x') << '\n';
    }
    auto file = std::make_shared<Log::RotatingFileSink>(path, 1000, 2);
    ASSERT_TRUE(file->IsOpen());
    Log::AddSink(file);
    const std::string line(99, 'y');
    for (int i = 0; i < 100; ++i) Log::Info(line);
    Log::RemoveSink(file);
    file.reset();

    auto size = [](const std::string& name) {
        // Opened at its end, so the read position is the size. A missing file gives -1, distinct
        // from an empty one.
        std::ifstream in(name, std::ios::binary | std::ios::ate);
        return in ? static_cast<long>(in.tellg()) : -1L;
    };
    // 10,100 bytes went in; what stays is the newest piece and two older
    // whole ones of at most 1000 bytes each.
    EXPECT_EQ(size(path + ".1"), 1000);
    EXPECT_EQ(size(path + ".2"), 1000);
    EXPECT_EQ(size(path + ".3"), -1);
    // The 101 lines of 100 bytes fill ten pieces of 1000, and one line is left for the newest.
    EXPECT_EQ(size(path), 100);
    std::ifstream newest(path);
    std::string first;
    std::getline(newest, first);
    EXPECT_EQ(first, line);

    // Without older pieces the file starts again.
    std::remove(path.c_str());
    auto alone = std::make_shared<Log::RotatingFileSink>(path, 1000, 0);
    for (int i = 0; i < 25; ++i) alone->Write(Log::Level::Info, line);
    alone.reset();
    EXPECT_EQ(size(path), 500);
    EXPECT_EQ(size(path + ".3"), -1);
}

namespace {
// A file that doesn't exist reads as an empty string.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}
}  // namespace

TEST(Log, EveryThreadsLinesReachTheFileInTheirOrderAndEverySinkSeesThemAsWritten) {
    const std::string path = ::testing::TempDir() + "log_threads_test.log";
    std::remove(path.c_str());
    auto file = std::make_shared<Log::FileSink>(path);
    Log::AddSink(file);
    Log::Capture capture;
    constexpr int Threads = 4, Lines = 3000;
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t)
        threads.emplace_back([t] {
            // The thread number is captured by copy, because the loop changes t while the threads
            // run.
            for (int i = 0; i < Lines; ++i) Log::Info("thread {} line {}", t, i);
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(capture.Lines().size(), static_cast<std::size_t>(Threads * Lines));
    Log::RemoveSink(file);
    // Written out by the removal, while the sink still lives.
    std::istringstream in(ReadAll(path));
    // Lines of different threads may mix freely, so the next expected number is kept per thread. A
    // lost, doubled or swapped line breaks its thread's count.
    std::vector<int> next(Threads, 0);
    std::string line;
    int total = 0;
    while (std::getline(in, line)) {
        int t = -1, i = -1;
        ASSERT_EQ(std::sscanf(line.c_str(), "thread %d line %d", &t, &i), 2) << line;
        ASSERT_GE(t, 0);
        ASSERT_LT(t, Threads);
        EXPECT_EQ(i, next[t]++) << line;
        ++total;
    }
    EXPECT_EQ(total, Threads * Lines);
    file.reset();
    std::remove(path.c_str());
}

TEST(Log, AnErrorLineIsInTheFileAtOnceWithEverythingBeforeItAndTheRestFollowsSoon) {
    const std::string path = ::testing::TempDir() + "log_error_test.log";
    std::remove(path.c_str());
    auto file = std::make_shared<Log::FileSink>(path);
    Log::AddSink(file);
    Log::Info("first");
    Log::Warning("second");
    Log::Error("third");
    // Read with the sink still attached, so only the error line can have forced out the two before
    // it.
    EXPECT_EQ(ReadAll(path), "first\nsecond\nthird\n");
    // Held lines go out without anyone asking, within the log's short wait.
    Log::Info("fourth");
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The four lines with their line breaks take 6, 7, 6 and 7 bytes, 26 together.
    while (ReadAll(path).size() < 26 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(ReadAll(path), "first\nsecond\nthird\nfourth\n");
    Log::RemoveSink(file);
    file.reset();
    std::remove(path.c_str());
}

TEST(Log, TheLinesBeforeARotationStayInTheOlderPiece) {
    const std::string path = ::testing::TempDir() + "rotating_order_test.log";
    for (const auto& name : {path, path + ".1", path + ".2"}) std::remove(name.c_str());
    // Twelve lines take 96 bytes and a thirteenth would make 104, so the piece changes between
    // lines and not inside one.
    auto file = std::make_shared<Log::RotatingFileSink>(path, 100, 2);
    Log::AddSink(file);
    std::string expected;
    for (int i = 0; i < 20; ++i) {
        const std::string line = fmt::format("line {:02}", i);  // 7 bytes and a line break
        Log::Info(line);
        expected += line + "\n";
    }
    Log::RemoveSink(file);
    file.reset();
    // 20 lines of 8 bytes, 12 to a piece: the newest 8 and the 12 before them.
    EXPECT_EQ(ReadAll(path + ".1") + ReadAll(path), expected);
    EXPECT_EQ(ReadAll(path).size(), 64u);
    // Twenty lines cause a single rotation, so no second older piece exists.
    EXPECT_EQ(ReadAll(path + ".2"), "");
    for (const auto& name : {path, path + ".1", path + ".2"}) std::remove(name.c_str());
}

TEST(Log, AProcessThatExitsWritesItsConsoleLinesInTheirOrderAcrossBothStreams) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Both streams lead into one pipe, which makes their relative order visible to the parent.
        dup2(fds[1], STDOUT_FILENO);
        dup2(fds[1], STDERR_FILENO);
        close(fds[0]);
        Log::SetConsole(true);
        Log::Info("one");
        Log::Warning("two");
        Log::Info("three");
        Log::Info("four");
        // Unlike _exit, this runs exit handlers and static destructors, so held lines can still be
        // written.
        std::exit(0);
    }
    // The parent's copy of the write end must be closed, or the read loop would never see the end
    // of the data.
    close(fds[1]);
    std::string output;
    char buffer[256];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) output.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(output, "one\ntwo\nthree\nfour\n");
}
