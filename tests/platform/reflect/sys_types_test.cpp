// The framework's value types: the decimal's text, and its arithmetic against
// the framework's own (Mono's decimal): each case is computed here and by
// a small C# program built from the same table, and both texts must agree
// digit for digit, scale included.

#include "platform/reflect/sys_types.h"
#include "tests/platform/nrbf/mono_peer.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Sys::Decimal;

// The text must be one that Parse accepts, because the result is dereferenced without a check.
// Exponent forms such as 1e5 are rejected by Parse and cannot be used here.
Decimal D(const char* text) { return *Decimal::Parse(text); }

// One calculation written twice: csharp is pasted into the peer program and ours runs in this
// process. Both must be changed together, operand scales included, as 5.00 and 5 can give
// different texts.
struct Case {
    std::string csharp;  // a C# expression of type decimal
    std::function<Decimal()> ours;
};

// A run clock of 600 frames of 0.1 s, started 5 s before a start time.
Decimal Clock600() {
    // Starts at 1699999995 and adds 600 * 0.1 = 60, which gives 1700000055.0. The sum has no drift
    // because FromFloat(0.1f) is exactly 0.1, and the one decimal of the step stays in the result.
    Decimal t = Decimal::FromInt(1700000000) - Decimal::FromInt(5);
    for (int i = 0; i < 600; ++i) t += Decimal::FromFloat(0.1f);
    return t;
}

// Built once, on the first call. The order counts, because the peer's output is matched to the
// cases line by line. 79228162514264337593543950335 is the largest decimal, 2^96 - 1, so sums near
// it have no room for a fraction: adding 0.5 to the number ending in 334 and to the one ending in
// 333 both land midway between two integers, once above an even and once above an odd one, and so
// show how ties are rounded.
const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"new decimal(0.1f)", [] { return Decimal::FromFloat(0.1f); }},
        {"new decimal(0.016666668f)", [] { return Decimal::FromFloat(0.016666668f); }},
        {"new decimal(0.033333335f)", [] { return Decimal::FromFloat(0.033333335f); }},
        {"new decimal(100f)", [] { return Decimal::FromFloat(100.0f); }},
        {"new decimal(-2.5f)", [] { return Decimal::FromFloat(-2.5f); }},
        {"new decimal(1234567890f)", [] { return Decimal::FromFloat(1234567890.0f); }},
        {"new decimal(1.5e-30f)", [] { return Decimal::FromFloat(1.5e-30f); }},
        {"new decimal(3.4e20f)", [] { return Decimal::FromFloat(3.4e20f); }},
        {"new decimal(-1700000000L)", [] { return Decimal::FromInt(-1700000000); }},
        {"100m * 0.75m", [] { return Decimal::FromInt(100) * D("0.75"); }},
        {"100m * 1.0m", [] { return Decimal::FromInt(100) * D("1.0"); }},
        {"101m * 1.2m", [] { return Decimal::FromInt(101) * D("1.2"); }},
        {"1700000000m + 100m * 0.75m", [] { return Decimal::FromInt(1700000000) + Decimal::FromInt(100) * D("0.75"); }},
        {"0.3333333333333333333333333333m * 3m", [] { return D("0.3333333333333333333333333333") * Decimal::FromInt(3); }},
        {"79228162514264337593543950335m * 0.1m", [] { return D("79228162514264337593543950335") * D("0.1"); }},
        {"0.0000000000000000000000000015m * 0.5m", [] { return D("0.0000000000000000000000000015") * D("0.5"); }},
        {"0.0000000000000000000000000025m * 0.5m", [] { return D("0.0000000000000000000000000025") * D("0.5"); }},
        {"1700000000m - 5m + new decimal(0.016666668f)",
         [] { return Decimal::FromInt(1700000000) - Decimal::FromInt(5) + Decimal::FromFloat(0.016666668f); }},
        {"5m - 5.00m", [] { return Decimal::FromInt(5) - D("5.00"); }},
        {"-5m + 5m", [] { return Decimal::FromInt(-5) + Decimal::FromInt(5); }},
        {"0.1m - 0.25m", [] { return D("0.1") - D("0.25"); }},
        {"79228162514264337593543950334m + 0.5m", [] { return D("79228162514264337593543950334") + D("0.5"); }},
        {"79228162514264337593543950333m + 0.5m", [] { return D("79228162514264337593543950333") + D("0.5"); }},
        {"1700000000.25m % 5m", [] { return D("1700000000.25") % Decimal::FromInt(5); }},
        {"-7.5m % 5m", [] { return D("-7.5") % Decimal::FromInt(5); }},
        {"-0.9m % 5m", [] { return D("-0.9") % Decimal::FromInt(5); }},
        {"-10m % 5m", [] { return Decimal::FromInt(-10) % Decimal::FromInt(5); }},
        {"0.5m % 5.00m", [] { return D("0.5") % D("5.00"); }},
        {"7.25m % -2m", [] { return D("7.25") % Decimal::FromInt(-2); }},
        {"decimal.Truncate(-0.9m)", [] { return D("-0.9").Truncate(); }},
        {"decimal.Truncate(1700000004.99m)", [] { return D("1700000004.99").Truncate(); }},
    };
    return cases;
}

TEST(SysDecimal, ArithmeticKeepsTheFrameworksDigitsAndScales) {
    // The plain figures, readable without the peer.
    EXPECT_EQ((Decimal::FromInt(100) * D("0.75")).ToString(), "75.00");
    // The scale of a product is the sum of its factors' scales, so 0 + 1 decimals keep the
    // trailing zero.
    EXPECT_EQ((Decimal::FromInt(100) * D("1.0")).ToString(), "100.0");
    EXPECT_EQ((Decimal::FromInt(101) * D("1.2")).ToString(), "121.2");
    EXPECT_EQ(Decimal::FromFloat(0.1f).ToString(), "0.1");
    EXPECT_EQ(Clock600().ToString(), "1700000055.0");

    // The program prints one line per case in table order and then one for the clock; the reading
    // loop below relies on exactly this layout.
    std::ostringstream program;
    program << "using System;\nclass P { static void Main() {\n";
    // The brackets make ToString apply to the whole expression and not to its last operand. The
    // invariant culture keeps the decimal point whatever the machine's locale.
    for (const auto& c : Cases()) program << "Console.WriteLine((" << c.csharp << ").ToString(System.Globalization.CultureInfo.InvariantCulture));\n";
    // Repeats Clock600 in C#. It needs a loop and not a single expression, so it stands outside
    // the table and prints last.
    program << "decimal t = 1700000000m - 5m; for (int i = 0; i < 600; i++) t += new decimal(0.1f);\n"
               "Console.WriteLine(t.ToString(System.Globalization.CultureInfo.InvariantCulture));\n}}\n";
    // The process id keeps test processes that run at the same time out of each other's directory.
    const auto dir = std::filesystem::temp_directory_path() / ("decimal_peer_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the compiler reads it.
    std::ofstream(dir / "d.cs") << program.str();
    std::string output;
    ASSERT_EQ(MonoPeer::Compile(dir / "d.exe", {dir / "d.cs"}, output), 0) << output;
    ASSERT_EQ(MonoPeer::Run((dir / "d.exe").string(), "", output), 0) << output;
    std::filesystem::remove_all(dir);

    std::istringstream lines(output);
    std::string line;
    for (const auto& c : Cases()) {
        // A missing line ends the test here, since the remaining cases would have nothing to be
        // compared with.
        ASSERT_TRUE(std::getline(lines, line));
        EXPECT_EQ(c.ours().ToString(), line) << c.csharp;
    }
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(Clock600().ToString(), line) << "600 frames of 0.1 s";
}

TEST(SysDecimal, ComparesByValueAndTruncatesTowardZero) {
    EXPECT_EQ(D("1.0"), D("1.00"));
    // Equality looks at the value only; SameAs also tells the scales 1 and 2 apart.
    EXPECT_FALSE(D("1.0").SameAs(D("1.00")));
    EXPECT_LT(D("-0.9"), D("0"));
    EXPECT_LT(D("-2"), D("-1.5"));
    EXPECT_LE(D("1700000075.00"), D("1700000075"));
    EXPECT_GT(D("0.1"), D("0.09999999999999999999999999"));
    // The fraction is dropped toward zero. Rounding down would give -1 here and -6 for -5.9.
    EXPECT_EQ(D("-0.9").ToInt32(), 0);
    EXPECT_EQ(D("-5.9").ToInt32(), -5);
    EXPECT_EQ(D("1700000004.99").ToInt32(), 1700000004);
    // A value beyond the int range is held at the largest int and does not wrap.
    EXPECT_EQ(D("99999999999").ToInt32(), 2147483647);
    // A remainder by zero gives zero and raises no error.
    EXPECT_TRUE((D("3") % D("0")).IsZero());
}

}  // namespace

TEST(SysDecimal, ParsesAndPrintsLikeTheFramework) {
    auto d = Sys::Decimal::Parse("-12.500");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->ToString(), "-12.500");
    EXPECT_DOUBLE_EQ(d->ToDouble(), -12.5);
    // The result is the short decimal 0.1, not the longer binary value that the double really
    // holds.
    EXPECT_EQ(Sys::Decimal::FromDouble(0.1).ToString(), "0.1");
    EXPECT_EQ(Sys::Decimal::FromDouble(1700000000.25).ToString(), "1700000000.25");
    EXPECT_FALSE(Sys::Decimal::Parse("1e5"));
}
