// Host calls through a real Java VM (OpenJDK's libjvm) with a host class
// compiled by javac in the build.
#include <gtest/gtest.h>

#include <jni.h>

#include <functional>
#include <string>

#include "engine/platform/Jni.h"
#include "jni_test_natives.h"
#include "support/TestJavaVm.h"

using eng::Value;
namespace jni = eng::jni;

NativeCallbackState& nativeCallbackState() {
    static NativeCallbackState s;
    return s;
}

void onNativeCallback(int value, bool flag) {
    NativeCallbackState& s = nativeCallbackState();
    ++s.calls;
    s.value = value;
    s.flag = flag;
}

std::string nativeTextResult() { return "t\xc3\xabxt from C++"; }

namespace {

JavaVM* gVm = nullptr;

class JvmTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        if (gVm) return;
        gVm = ombrel_test::startTestJavaVm(OMBREL_JNI_TEST_CLASSES);
        ASSERT_NE(gVm, nullptr);
    }

    void SetUp() override {
        ASSERT_NE(gVm, nullptr);
        jni::setJavaVM(gVm);
        env_ = jni::getEnv();
        ASSERT_NE(env_, nullptr);
    }
    void TearDown() override {
        EXPECT_FALSE(env_->ExceptionCheck()) << "no exception may be left pending";
        jni::setJavaVM(nullptr);
    }

    // Reads a static String or int of the test class with plain JNI.
    std::string lastText() {
        jclass c = env_->FindClass(host_.c_str());
        jmethodID m = env_->GetStaticMethodID(c, "lastText", "()Ljava/lang/String;");
        auto s = static_cast<jstring>(env_->CallStaticObjectMethod(c, m));
        EXPECT_FALSE(env_->ExceptionCheck());
        std::string out = jni::fromHostString(env_, s);
        env_->DeleteLocalRef(s);
        env_->DeleteLocalRef(c);
        return out;
    }
    int onlineAsks() {
        jclass c = env_->FindClass(host_.c_str());
        jmethodID m = env_->GetStaticMethodID(c, "onlineAsks", "()I");
        const int n = env_->CallStaticIntMethod(c, m);
        EXPECT_FALSE(env_->ExceptionCheck());
        env_->DeleteLocalRef(c);
        return n;
    }

    JNIEnv* env_ = nullptr;
    const std::string host_ = jni::hostClassPath("JniTestHost");
};

}  // namespace

TEST_F(JvmTest, StaticCallsReachTheJavaMethods) {
    const int before = onlineAsks();
    EXPECT_TRUE(jni::callStaticBooleanMethod(host_, "isOnline", "()Z"));
    EXPECT_FALSE(jni::callStaticBooleanMethod(host_, "isOffline", "()Z"));
    EXPECT_EQ(onlineAsks(), before + 1);

    const std::string text = "PS_Dovrin_Wood_Block_LC_7 \xc3\xa9\xf0\x9f\x98\x80";
    EXPECT_TRUE(jni::callStaticVoidMethod(host_, "record", "(Ljava/lang/String;)V", {Value(text)}));
    EXPECT_EQ(lastText(), text);

    // Bytes that are not UTF-8 reach Java as replacement characters, not as a crash.
    EXPECT_TRUE(jni::callStaticVoidMethod(host_, "record", "(Ljava/lang/String;)V", {Value("a\xff\xc3")}));
    EXPECT_EQ(lastText(), "a\xef\xbf\xbd\xef\xbf\xbd");

    // The step-by-step form leaves no class reference behind after release().
    eng::JniMethodInfo info;
    ASSERT_TRUE(jni::getStaticMethodInfo(info, host_, "isOnline", "()Z"));
    EXPECT_NE(info.classID, nullptr);
    EXPECT_TRUE(jni::callStaticBoolean(info));
    info.release();
    EXPECT_EQ(info.classID, nullptr);
}

TEST_F(JvmTest, MissingMethodsAndClassesAreSkipped) {
    struct Case {
        const char* label;
        std::string cls;
        const char* name;
        const char* sig;
    } cases[] = {
        {"no such method", host_, "exitGame", "()V"},
        {"wrong signature", host_, "isOnline", "()V"},
        {"no such class", jni::hostClassPath("NoSuchActivity"), "isOnline", "()Z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(jni::callStaticBooleanMethod(c.cls, c.name, c.sig));
        EXPECT_FALSE(jni::callStaticVoidMethod(c.cls, c.name, c.sig));
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find(c.name), std::string::npos) << log;
        EXPECT_FALSE(env_->ExceptionCheck());
    }
    // A Java exception inside the host method is reported and cleared.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(jni::callStaticVoidMethod(host_, "thrower", "()V"));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("exception"), std::string::npos);
    EXPECT_TRUE(jni::callStaticBooleanMethod(host_, "isOnline", "()Z")) << "calls go on working";
}

TEST_F(JvmTest, JavaReachesTheExportedNativeFunctions) {
    nativeCallbackState() = {};
    EXPECT_TRUE(jni::callStaticVoidMethod(host_, "callNatives", "(Ljava/lang/String;)V",
                                          {Value(std::string(OMBREL_JNI_TEST_NATIVES))}));
    EXPECT_EQ(nativeCallbackState().calls, 1);
    EXPECT_EQ(nativeCallbackState().value, 42);
    EXPECT_TRUE(nativeCallbackState().flag);
    EXPECT_EQ(lastText(), nativeTextResult());
}

TEST_F(JvmTest, ManyCallsKeepNoLocalReferences) {
    // Each call releases its class and string references; a leak would
    // overflow the local frame pushed here (and -Xcheck:jni would complain).
    ASSERT_EQ(env_->PushLocalFrame(16), 0);
    for (int i = 0; i < 2000; ++i)
        ASSERT_TRUE(jni::callStaticVoidMethod(host_, "record", "(Ljava/lang/String;)V", {Value("x")}));
    env_->PopLocalFrame(nullptr);
}

TEST_F(JvmTest, NoExceptionIsPendingRightAfterEachFailedLookup) {
    // With JNI checks on (as on a phone in debug), any JNI call made while an
    // exception is pending aborts: a failed lookup must clear its own before
    // it returns, not leave it to the next call.
    const struct {
        const char* label;
        std::string cls;
        const char* name;
        const char* sig;
    } lookups[] = {
        {"no such method", host_, "exitGame", "()V"},
        {"wrong signature", host_, "isOnline", "(I)Z"},
        {"no such class", jni::hostClassPath("NoSuchActivity"), "isOnline", "()Z"},
        {"malformed class path", "com..broken/", "isOnline", "()Z"},
    };
    const struct {
        const char* label;
        std::function<bool(const std::string&, const char*, const char*)> call;
    } forms[] = {
        {"boolean call",
         [](const std::string& c, const char* n, const char* s) { return jni::callStaticBooleanMethod(c, n, s); }},
        {"void call",
         [](const std::string& c, const char* n, const char* s) { return jni::callStaticVoidMethod(c, n, s); }},
        {"lookup alone",
         [](const std::string& c, const char* n, const char* s) {
             eng::JniMethodInfo info;
             return jni::getStaticMethodInfo(info, c, n, s);
         }},
    };
    for (const auto& form : forms) {
        for (const auto& l : lookups) {
            SCOPED_TRACE(std::string(form.label) + ", " + l.label);
            testing::internal::CaptureStderr();
            EXPECT_FALSE(form.call(l.cls, l.name, l.sig));
            testing::internal::GetCapturedStderr();
            const bool pending = env_->ExceptionCheck();
            EXPECT_FALSE(pending) << "left pending by this one call";
            if (pending) env_->ExceptionClear();  // so the next case starts clean
            // A valid call right after works.
            EXPECT_TRUE(jni::callStaticBooleanMethod(host_, "isOnline", "()Z"));
            EXPECT_FALSE(env_->ExceptionCheck());
        }
    }
}
