#include "common/Exception.h"

#include "common/String/String.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using CommonUtils::Exception;
using CommonUtils::FatalException;
using CommonUtils::ServerError;

namespace {

void wrappedLevel(int depth, const std::function<void()>& thrower) {
    VYT_TRY {
        if (depth == 0)
            thrower();
        else
            wrappedLevel(depth - 1, thrower);
    }
    VYT_CATCH
}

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
    Exception e = catchAs<Exception>(24, [] { VYT_THROW("deep %d", 25); });
    EXPECT_EQ(e.getFrames().size(), 21u);
    EXPECT_EQ(e.getMessageUtf8(), "deep 25");
}

TEST(Exception, KindsSurviveWrapping) {
    ServerError s = catchAs<ServerError>(2, [] { throw ServerError(u"BadContent"); });
    EXPECT_EQ(s.getFrames().size(), 3u);
    FatalException f = catchAs<FatalException>(1, [] { throw 42; });
    EXPECT_EQ(f.getMessageUtf8(), "Unknown exception");
    EXPECT_EQ(f.getFrames().size(), 2u);
}

TEST(Exception, StandardTextIsNeverAFormat) {
    Exception e = catchAs<Exception>(0, [] { throw std::runtime_error("50%s %d done"); });
    EXPECT_EQ(e.getMessageUtf8(), "50%s %d done");
    Exception g = catchAs<Exception>(0, [] { VYT_THROW("%s", "keeps %d"); });
    EXPECT_EQ(g.getMessageUtf8(), "keeps %d");
}

TEST(Exception, FullTextLayout) {
    Exception e = catchAs<Exception>(0, [] { VYT_THROW("Null color space to add"); });
    std::string text = e.what();
    std::string id = CommonUtils::String::UTF16ToUTF8(e.getId());
    EXPECT_EQ(text.rfind("[" + id + "] Null color space to add\n\t at ", 0), 0u) << text;
    EXPECT_NE(text.find("() "), std::string::npos);
    EXPECT_NE(text.find(":tests/common/ExceptionTest.cpp"), std::string::npos) << text;
    EXPECT_NE(text.find("wrappedLevel()"), std::string::npos) << text;
}

TEST(Exception, QualifiedFunctionNames) {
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
