// Call-backs into the application through the host: the log of words and
// records, scripted status and answers, and records left alone unscripted.
#include "host_fixture.h"

#include <cstring>

namespace vennadok {
namespace {

using CallBacks = HostFixture;

int32_t wordAt(const unsigned char* bytes, size_t offset) {
    int32_t w = 0;
    std::memcpy(&w, bytes + offset, sizeof w);
    return w;
}

TEST_F(CallBacks, ScriptedAnswersReachTheModuleAndEveryCallIsLogged) {
    LoadedModule* m = loadModule("vennatest");
    ASSERT_NE(m, nullptr);
    intptr_t* words = m->data<intptr_t>("vennatest_callbackWords");
    words[0] = 0x1234;
    words[1] = static_cast<intptr_t>(0x7fff00001111);  // a pointer-sized handle
    auto* callBack = m->function<int32_t(int32_t, const char*, char*, size_t)>("vennatest_callBack");

    const char value[] = "/data/xbase/";
    ASSERT_EQ(vennadokTest_scriptAnswer("dlmSystem_callZelFunction", 0, 76, value, sizeof value), 0);
    ASSERT_EQ(vennadokTest_scriptAnswer("dlmSystem_callZelFunction", -1, 0, nullptr, 0), 0);

    char answer[64];
    EXPECT_EQ(callBack(2, "KV_XBDDPATH", answer, sizeof answer), 0);
    EXPECT_STREQ(answer, "/data/xbase/");
    EXPECT_EQ(callBack(2, "KV_DBMODE", answer, sizeof answer), -1);
    EXPECT_EQ(callBack(1, "message", answer, sizeof answer), 0);  // unscripted: left alone
    EXPECT_STREQ(answer, "");

    ASSERT_EQ(vennadokTest_callCount(), 3u);
    const VennadokTestCall* first = vennadokTest_call(0);
    EXPECT_STREQ(first->function, "dlmSystem_callZelFunction");
    EXPECT_EQ(first->words[0], 0x1234);
    EXPECT_EQ(first->words[1], static_cast<intptr_t>(0x7fff00001111));
    ASSERT_EQ(first->size, 588u);
    EXPECT_EQ(wordAt(first->before, 4), 2);
    EXPECT_EQ(wordAt(first->before, 8), 576);
    EXPECT_STREQ(reinterpret_cast<const char*>(first->before + 12), "KV_XBDDPATH");
    EXPECT_EQ(first->before[76], 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(first->after + 76), "/data/xbase/");
    EXPECT_EQ(wordAt(vennadokTest_call(1)->after, 0), -1);
    EXPECT_EQ(std::memcmp(vennadokTest_call(2)->before, vennadokTest_call(2)->after, 588), 0);
    EXPECT_EQ(vennadokTest_call(3), nullptr);

    vennadokTest_clearCalls();
    EXPECT_EQ(vennadokTest_callCount(), 0u);
}

TEST_F(CallBacks, AnswersMustFitTheRecord) {
    const char text[8] = "x";
    EXPECT_NE(vennadokTest_scriptAnswer("dlmSystem_callZelFunction", 0, 584, text, 8), 0);
    EXPECT_NE(vennadokTest_scriptAnswer("dlmSystem_callZelFunction", 0, SIZE_MAX, text, 8), 0);
    EXPECT_NE(vennadokTest_scriptAnswer("dlmSystem_callZelFunction", 0, 0, nullptr, 8), 0);
    EXPECT_NE(vennadokTest_scriptAnswer(nullptr, 0, 0, nullptr, 0), 0);
    EXPECT_EQ(vennadokTest_scriptAnswer("dlmSystem_callZelFunction", 0, 580, text, 8), 0);

    // A smaller record copy size protects a smaller record.
    vennadokTest_reset();
    vennadokTest_setRecordCopySize(16);
    unsigned char record[16] = {};
    ASSERT_EQ(vennadokTest_scriptAnswer("dlmSystem_callZelFunction", 7, 8, "abcdefgh", 8), 0);
    dlmSystem_callZelFunction(1, 2, record);
    EXPECT_EQ(wordAt(record, 0), 7);
    EXPECT_EQ(std::memcmp(record + 8, "abcdefgh", 8), 0);
    ASSERT_EQ(vennadokTest_callCount(), 1u);
    EXPECT_EQ(vennadokTest_call(0)->size, 16u);
    dlmSystem_callZelFunction(1, 2, nullptr);  // logged, nothing read
    EXPECT_EQ(vennadokTest_call(1)->before, nullptr);
}

}  // namespace
}  // namespace vennadok

namespace vennadok {
namespace {

struct HandlerLog {
    int calls = 0;
    intptr_t words[2] = {0, 0};
};

void answerWithCode(intptr_t word1, intptr_t word2, void* record, void* user) {
    auto* log = static_cast<HandlerLog*>(user);
    ++log->calls;
    log->words[0] = word1;
    log->words[1] = word2;
    auto* bytes = static_cast<unsigned char*>(record);
    int32_t code = 0;
    std::memcpy(&code, bytes + 4, sizeof code);
    const int32_t status = code == 2 ? 0 : 7;
    std::memcpy(bytes, &status, sizeof status);
    std::strcpy(reinterpret_cast<char*>(bytes + 76), "handled");
    // The handler may call the host.
    EXPECT_GE(vennadokTest_callCount(), 1u);
}

using CallHandler = HostFixture;

TEST_F(CallHandler, AnswersEveryCallInPlaceOfScriptedAnswersUntilReset) {
    LoadedModule* m = loadModule("vennatest");
    ASSERT_NE(m, nullptr);
    intptr_t* words = m->data<intptr_t>("vennatest_callbackWords");
    words[0] = 5;
    words[1] = 6;
    auto* callBack = m->function<int32_t(int32_t, const char*, char*, size_t)>("vennatest_callBack");
    HandlerLog log;
    vennadokTest_setCallHandler(answerWithCode, &log);
    ASSERT_EQ(vennadokTest_scriptAnswer("dlmSystem_callZelFunction", 3, 0, nullptr, 0), 0);
    char answer[64];
    EXPECT_EQ(callBack(2, "KV_A", answer, sizeof answer), 0);
    EXPECT_STREQ(answer, "handled");
    EXPECT_EQ(callBack(1, "text", answer, sizeof answer), 7);
    EXPECT_EQ(log.calls, 2);
    EXPECT_EQ(log.words[0], 5);
    EXPECT_EQ(log.words[1], 6);
    ASSERT_EQ(vennadokTest_callCount(), 2u);
    EXPECT_STREQ(reinterpret_cast<const char*>(vennadokTest_call(0)->after + 76), "handled");

    vennadokTest_reset();
    words[0] = 5;
    EXPECT_EQ(callBack(2, "KV_A", answer, sizeof answer), 0) << "no handler, no queued answer";
    EXPECT_EQ(log.calls, 2);
}

}  // namespace
}  // namespace vennadok
