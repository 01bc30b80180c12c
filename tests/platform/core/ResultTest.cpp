/*
 * Exercises Result and Status through a small parser whose failures pass through functions of
 * different return types. parseDigit makes the error, parseDigits converts it to its own type and
 * attaches warnings, and checkAll turns it into a Status without a value. The tests read values,
 * errors and warnings at the ends of that chain, and the static assertions at the bottom fix which
 * conversions must compile and which must not.
 */
#include "platform/core/Result.h"

#include "tests/support/ResultMatchers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

using plat::Error;
using plat::ErrorKind;
using plat::Result;
using plat::Status;

namespace {

Result<int> parseDigit(char c) {
    // The std::string on the left makes + append the character; with a bare literal it would be
    // pointer arithmetic.
    if (c < '0' || c > '9') return plat::fail(std::string("not a digit: ") + c, "digits.txt");
    return c - '0';
}

// Propagation: a failure of one type leaves through a function of another, warnings and all.
Result<std::vector<int>> parseDigits(std::string_view text) {
    std::vector<int> out;
    // Warnings wait here because the Result that will carry them, the failed digit or the final
    // list, is not known until later.
    std::vector<std::string> skipped;
    for (char c : text) {
        if (c == ' ') {
            skipped.push_back("a space was skipped");
            continue;
        }
        Result<int> d = parseDigit(c);
        if (!d) {
            // The failed digit takes the warnings first; failure() then drops the value type, so
            // error and warnings can both enter the Result of another type.
            for (auto& w : skipped)
                d.addWarning(w);
            return std::move(d).failure();
        }
        out.push_back(*d);
    }
    Result<std::vector<int>> r(std::move(out));
    for (auto& w : skipped)
        r.addWarning(w);
    return r;
}

Status checkAll(std::string_view text) {
    auto digits = parseDigits(text);
    // A failure brings its warnings along, while the empty Status returned on success carries
    // none.
    if (!digits) return digits.failure();
    return {};
}

} // namespace

TEST(ResultTest, HoldsAValue) {
    Result<int> r = parseDigit('7');
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(static_cast<bool>(r));
    EXPECT_EQ(r.value(), 7);
    EXPECT_EQ(*r, 7);
    EXPECT_EQ(r.error(), Error{}) << "no error text on success";
    EXPECT_TRUE(r.warnings().empty());

    Result<std::string> text = "made from a C string";
    EXPECT_EQ(text->size(), 20u);

    Result<std::unique_ptr<int>> owned = std::make_unique<int>(3);
    // A unique_ptr cannot be copied, so value() must be called on an rvalue to move it out.
    std::unique_ptr<int> moved = std::move(owned).value();
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(*moved, 3);
}

TEST(ResultTest, HoldsAnErrorWithItsSource) {
    Result<int> r = parseDigit('x');
    ASSERT_FALSE(r.ok());
    EXPECT_FALSE(static_cast<bool>(r));
    EXPECT_EQ(r.error().message, "not a digit: x");
    EXPECT_EQ(r.error().source, "digits.txt");
    EXPECT_EQ(r.error().kind, ErrorKind::Failed);
    EXPECT_THROW((void)r.value(), std::bad_variant_access) << "reading a failed value is a bug, not UB";

    Result<int> missing = plat::fail("Cannot read \"a\": no such file", "a", ErrorKind::NotFound);
    EXPECT_EQ(missing.error().kind, ErrorKind::NotFound);
}

TEST(ResultTest, CarriesWarningsOnSuccessAndFailure) {
    // There is a space after each digit, so two warnings are expected. "1 x" has one space before
    // the failure and gives one.
    auto fine = parseDigits("1 2 ");
    ASSERT_THAT(fine, vtest::IsOk());
    EXPECT_EQ(*fine, (std::vector<int>{1, 2}));
    EXPECT_EQ(fine.warnings(), (std::vector<std::string>{"a space was skipped", "a space was skipped"}));

    auto bad = parseDigits("1 x");
    ASSERT_THAT(bad, testing::Not(vtest::IsOk()));
    EXPECT_EQ(bad.error().message, "not a digit: x");
    EXPECT_EQ(bad.error().source, "digits.txt") << "the source survives the change of type";
    EXPECT_EQ(bad.warnings(), (std::vector<std::string>{"a space was skipped"}));
}

TEST(ResultTest, StatusHasNoValue) {
    Status done;
    EXPECT_TRUE(done.ok());
    EXPECT_EQ(done.error(), Error{});

    // The digits 1 and 2 pass and y fails, so its error travels from Result<int> through the
    // vector's Result into a Status with message and source intact.
    Status failed = checkAll("12y");
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().message, "not a digit: y");
    EXPECT_EQ(failed.error().source, "digits.txt");

    Status spaced = checkAll("1 z");
    EXPECT_EQ(spaced.warnings().size(), 1u) << "warnings travel with the failure";

    // And back: a failed Status into a Result with a value.
    Result<double> again = failed.failure();
    EXPECT_EQ(again.error(), failed.error());
    // A success has no failure to hand over, so asking for it throws.
    EXPECT_THROW((void)done.failure(), std::bad_optional_access);
}

// A Result is never mistaken for a value: its truth is not a bool value of another Result, and an
// error is not a string.
static_assert(!std::is_constructible_v<Result<bool>, Result<int>>);
// The test in an if still works, but a Result cannot slip silently into a bool variable or
// argument.
static_assert(!std::is_convertible_v<Result<int>, bool>);
static_assert(std::is_constructible_v<Result<std::string>, Error>);
// A Status has to go through failure() to become another Result, as above.
static_assert(!std::is_constructible_v<Result<std::string>, Status>);
