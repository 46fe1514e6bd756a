// Host calls without a Java VM: the in-process registry of host methods.
#include <gtest/gtest.h>

#include "engine/platform/Jni.h"

using eng::HostCall;
using eng::Value;
namespace jni = eng::jni;

namespace {

// Without a Java VM, host calls are looked up in a process-wide table of C++ functions keyed by
// class, method name and signature. The fixture empties that table before and after each test and
// installs an observer that copies every reported call into calls_. Tests register functions, call
// them through the jni helpers, then check both the returned values and the recorded calls.
class JniRegistryTest : public testing::Test {
protected:
    void SetUp() override {
        jni::clearHostMethods();
        jni::setCallObserver([this](const HostCall& c) { calls_.push_back(c); });
    }
    void TearDown() override {
        // The observer captures this fixture, so it has to be removed before the fixture is
        // destroyed.
        jni::setCallObserver({});
        jni::clearHostMethods();
    }
    std::vector<HostCall> calls_;
    const std::string cls_ = jni::hostClassPath("AppActivity");
};

}  // namespace

TEST_F(JniRegistryTest, ClassPathComesFromTheBuildsHostPackage) {
    EXPECT_EQ(cls_, std::string(OMBREL_HOST_PACKAGE) + "/AppActivity");
    // With no VM set, the calls in these tests are answered by the registry.
    EXPECT_EQ(jni::getJavaVM(), nullptr);
}

TEST_F(JniRegistryTest, RegisteredMethodsAreCalledByNameAndSignature) {
    int initCalls = 0;
    std::string event;
    // The function captures locals by reference, so it may only be called while this test body
    // runs.
    jni::registerHostMethod(cls_, "initReward", "()V", [&](const std::vector<Value>&) {
        ++initCalls;
        return Value();
    });
    jni::registerHostMethod(cls_, "internetConnected", "()Z", [](const std::vector<Value>&) { return Value(true); });
    jni::registerHostMethod(cls_, "addAnalyticsData1", "(Ljava/lang/String;)V", [&](const std::vector<Value>& a) {
        event = a.at(0).asString();
        return Value();
    });

    // For a void method the result says whether it was found and called; for a boolean method it
    // is the method's own answer.
    EXPECT_TRUE(jni::callStaticVoidMethod(cls_, "initReward", "()V"));
    EXPECT_TRUE(jni::callStaticBooleanMethod(cls_, "internetConnected", "()Z"));
    EXPECT_TRUE(jni::callStaticVoidMethod(cls_, "addAnalyticsData1", "(Ljava/lang/String;)V",
                                          {Value("PS_Dovrin_HexaSort_B_3")}));
    EXPECT_EQ(initCalls, 1);
    EXPECT_EQ(event, "PS_Dovrin_HexaSort_B_3");

    // The step-by-step form: look up, call, release.
    eng::JniMethodInfo info;
    ASSERT_TRUE(jni::getStaticMethodInfo(info, cls_, "internetConnected", "()Z"));
    EXPECT_TRUE(jni::callStaticBoolean(info));
    info.release();

    // Three direct calls and one step-by-step call. The separate lookup adds no entry of its own.
    ASSERT_EQ(calls_.size(), 4u);
    EXPECT_EQ(calls_[2].name, "addAnalyticsData1");
    EXPECT_EQ(calls_[2].args.at(0).asString(), "PS_Dovrin_HexaSort_B_3");
    EXPECT_TRUE(calls_[1].found);
    EXPECT_EQ(calls_[1].result, Value(true));
}

TEST_F(JniRegistryTest, MissingMethodsAreSkippedLoggedAndFalse) {
    // It returns true, so a false result below can only mean that it was not run.
    jni::registerHostMethod(cls_, "TargetVersion", "()Z", [](const std::vector<Value>&) { return Value(true); });
    struct Case {
        const char* name;
        const char* sig;
    } cases[] = {
        {"exitGame", "()V"},       // not registered
        {"TargetVersion", "()V"},  // other signature
        {"targetversion", "()Z"},  // names are case-sensitive
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(jni::callStaticBooleanMethod(cls_, c.name, c.sig));
        EXPECT_FALSE(jni::callStaticVoidMethod(cls_, c.name, c.sig));
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find(c.name), std::string::npos) << log;
    }
    EXPECT_FALSE(jni::callStaticBooleanMethod(jni::hostClassPath("Nope"), "TargetVersion", "()Z"));
    // Checked before the next call, whose name and signature do match the registered method.
    for (const HostCall& c : calls_) EXPECT_FALSE(c.found);

    // A wrong number of arguments is refused rather than handed over.
    testing::internal::CaptureStderr();
    // The signature takes no arguments but one is passed.
    EXPECT_FALSE(jni::callStaticBooleanMethod(cls_, "TargetVersion", "()Z", {Value(1)}));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("arguments"), std::string::npos);
}

TEST_F(JniRegistryTest, AHostMethodMayUnregisterItselfWhileCalled) {
    int calls = 0;
    jni::registerHostMethod(cls_, "exitGame", "()V", [&](const std::vector<Value>&) {
        jni::unregisterHostMethod(cls_, "exitGame", "()V");
        // Uses a capture after the method has unregistered itself, so the registry must keep the
        // running function alive until it returns.
        ++calls;
        return Value();
    });
    EXPECT_TRUE(jni::callStaticVoidMethod(cls_, "exitGame", "()V"));
    testing::internal::CaptureStderr();
    // The second call finds nothing, and the count stays at 1. Stderr is captured only to keep the
    // expected message out of the test output.
    EXPECT_FALSE(jni::callStaticVoidMethod(cls_, "exitGame", "()V"));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(calls, 1);
}
