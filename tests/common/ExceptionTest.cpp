/*
 * Checks which frames CommonUtils exceptions collect, which kinds they keep, and how their texts
 * and identifiers are built. Several tests go through catchAs, which runs a throwing lambda under
 * nested wrappedLevel calls and returns a copy of what came out. Each level passes the exception
 * on through VYT_TRY and VYT_CATCH, which adds a frame until the cap is reached. The identifier
 * tests rely on the fake system service, whose tick count must be set before the first exception
 * is made.
 */
#include "common/Exception.h"

#include "common/String/String.h"
#include "common/System/SystemService.h"
#include "FakeSystemService.h"

#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <stdexcept>

using CommonUtils::Exception;
using CommonUtils::FatalException;
using CommonUtils::ServerError;

namespace {

// A depth of d gives d + 1 guarded levels, because the call at depth 0 also runs the thrower
// inside VYT_TRY.
void wrappedLevel(int depth, const std::function<void()>& thrower) {
    VYT_TRY {
        if (depth == 0)
            thrower();
        else
            wrappedLevel(depth - 1, thrower);
    }
    VYT_CATCH
}

// Returns a copy, so the test can look at the exception after the handler has ended. Another kind
// is swallowed and recorded as a failure; the logic_error then leaves the function, as there is no
// E to return.
template <class E>
E catchAs(int depth, const std::function<void()>& thrower) {
    try {
        wrappedLevel(depth, thrower);
    } catch (E& e) {
        return e;
    } catch (...) {
    }
    ADD_FAILURE() << "expected exception kind not thrown";
    throw std::logic_error("unreachable");
}

} // namespace

TEST(Exception, FramesAreCappedAtTwentyOne) {
    // Depth 24 means 25 levels plus the throwing place, 26 candidates for 21 kept frames.
    Exception e = catchAs<Exception>(24, [] { VYT_THROW("deep %d", 25); });
    EXPECT_EQ(e.getFrames().size(), 21u);
    EXPECT_EQ(e.getMessageUtf8(), "deep 25");
}

TEST(Exception, KindsSurviveWrapping) {
    ServerError s = catchAs<ServerError>(2, [] { throw ServerError(u"BadContent"); });
    // A ServerError thrown directly brings no frame of its own, so the three frames are the three
    // levels of depth 2.
    EXPECT_EQ(s.getFrames().size(), 3u);
    // An int carries no text, so the innermost level turns it into a FatalException with a fixed
    // message; both levels still add their frame.
    FatalException f = catchAs<FatalException>(1, [] { throw 42; });
    EXPECT_EQ(f.getMessageUtf8(), "Unknown exception");
    EXPECT_EQ(f.getFrames().size(), 2u);
}

TEST(Exception, StandardTextIsNeverAFormat) {
    // Used as a format, this text would make the formatter read arguments that were never passed.
    Exception e = catchAs<Exception>(0, [] { throw std::runtime_error("50%s %d done"); });
    EXPECT_EQ(e.getMessageUtf8(), "50%s %d done");
    // The inserted argument must not be formatted a second time.
    Exception g = catchAs<Exception>(0, [] { VYT_THROW("%s", "keeps %d"); });
    EXPECT_EQ(g.getMessageUtf8(), "keeps %d");
}

TEST(Exception, FullTextLayout) {
    Exception e = catchAs<Exception>(0, [] { VYT_THROW("Null color space to add"); });
    std::string text = e.what();
    std::string id = CommonUtils::String::UTF16ToUTF8(e.getId());
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(text.rfind("[" + id + "] Null color space to add\n\t at ", 0), 0u) << text;
    EXPECT_NE(text.find("() "), std::string::npos);
    EXPECT_NE(text.find(":tests/common/ExceptionTest.cpp"), std::string::npos) << text;
    EXPECT_NE(text.find("wrappedLevel()"), std::string::npos) << text;
}

TEST(Exception, QualifiedFunctionNames) {
    // Return type, static, parameters and trailing const are cut off. The parentheses in
    // operator() belong to the name and must not be taken for the parameter list.
    struct Case { const char* pretty; const char* expected; } cases[] = {
        {"void Lua::LuaVM::execFile(const string&)", "Lua::LuaVM::execFile"},
        {"static std::shared_ptr<PDF::Object> PDF::Parser::Parse(int)", "PDF::Parser::Parse"},
        {"int main(int, char**)", "main"},
        {"PDF::Name::Name()", "PDF::Name::Name"},
        {"bool X::operator()(int) const", "X::operator()"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommonUtils::QualifiedFunctionName(c.pretty), c.expected) << c.pretty;
}

TEST(Exception, FramesKeepTheThrowerAndTheFirstTwentyPassed) {
    // Static, so the lambda can write it without a capture. Assignment and throw share one source
    // line so that both see the same __LINE__.
    static int throwLine = 0;
    Exception e = catchAs<Exception>(24, [] { throwLine = __LINE__; VYT_THROW("deep"); });
    const auto& frames = e.getFrames();
    ASSERT_EQ(frames.size(), 21u);
    EXPECT_EQ(frames[0].line, throwLine);
    // A throw inside a lambda is reported under the enclosing function's name.
    EXPECT_EQ(frames[0].function, u"Exception_FramesKeepTheThrowerAndTheFirstTwentyPassed_Test::TestBody");
    for (size_t i = 1; i < frames.size(); ++i)
        EXPECT_EQ(frames[i].function, u"{anonymous}::wrappedLevel") << i;
}

TEST(Exception, IdentifierCarriesDateAndCounter) {
    VytTest::FakeSystemService& fake = VytTest::FakeSystemService::Install();
    CommonUtils::SystemService::SetApplicationName("VytUtils");
    uint32_t tick = fake.FreshTicks();
    Exception first("first");
    Exception second("second");
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_mon counts from 0, hence the + 1. On 5 March a counter of 0x11000000 gives
    // VytUtils050311000000.
    auto expected = [&](uint32_t counter) {
        return CommonUtils::String::UTF8ToUTF16(
            CommonUtils::String::Format("VytUtils%02i%02i%08X", local.tm_mday, local.tm_mon + 1, counter));
    };
    EXPECT_EQ(first.getId(), expected(tick));
    // Within one tick the counter moves on by one; it never repeats.
    EXPECT_EQ(second.getId(), expected(tick + 1));
    // The tick count now lies far below the last counter; the counter must go on from tick + 1 to
    // tick + 2 instead of falling back.
    fake.ticks = 0x10;
    EXPECT_EQ(Exception("third").getId(), expected(tick + 2));
    {
        // Without a provider there is no tick count, yet an identifier.
        VytTest::NoProvider none;
        EXPECT_EQ(Exception("fourth").getId(), expected(tick + 3));
    }
    EXPECT_EQ(first.getId().size(), 8u + 4u + 8u);
}

TEST(Exception, FullTextOfSeveralFrames) {
    VytTest::FakeSystemService::Install();
    // The location given to the constructor becomes the first frame, and addFrame appends callers
    // after it.
    Exception e("src/a.cpp", 12, "Lua::LuaVM::execFile", "bad %s", "x");
    e.addFrame(u"src/b.cpp", 30, u"Main::run");
    std::string id = CommonUtils::String::UTF16ToUTF8(e.getId());
    EXPECT_EQ(std::string(e.what()),
              "[" + id + "] bad x\n\t at Lua::LuaVM::execFile() 12:src/a.cpp\n\t at Main::run() 30:src/b.cpp");
    EXPECT_EQ(e.getFullMessage(), CommonUtils::String::UTF8ToUTF16(e.what()));
    // Without a location there are no "at" lines, and U+4E00 appears in what() as its three UTF-8
    // bytes.
    Exception bare(u"\u4E00 only");
    EXPECT_EQ(std::string(bare.what()), "[" + CommonUtils::String::UTF16ToUTF8(bare.getId()) + "] \xE4\xB8\x80 only");
}
