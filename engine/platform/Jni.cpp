/*
 * Looks up static host methods and calls them by one of two routes, picked at lookup by whether a
 * VM is set. getStaticMethodInfo fills a JniMethodInfo with either a registry function or a class
 * reference and method id, and invoke follows whichever it finds there. Both routes check the
 * argument count against the signature through parameterTypes before calling. With a VM, an info
 * belongs to the thread that looked it up, since its env and local class reference are valid only
 * there. The one-step calls wrap lookup, call and release, and report a failed lookup to the
 * observer themselves.
 */
#include "engine/platform/Jni.h"

#include <map>
#include <tuple>

#include "engine/core/Log.h"

namespace eng {

namespace {

// Read at each lookup, so an info filled before this changes keeps the route it was found on.
JavaVM* gVm = nullptr;

using RegistryKey = std::tuple<std::string, std::string, std::string>;

// Entries are shared pointers so that a looked-up info can go on holding a function after its
// entry is erased or replaced.
std::map<RegistryKey, std::shared_ptr<const jni::HostMethod>>& registry() {
    static std::map<RegistryKey, std::shared_ptr<const jni::HostMethod>> r;
    return r;
}

std::function<void(const HostCall&)>& observer() {
    static std::function<void(const HostCall&)> o;
    return o;
}

void notify(const JniMethodInfo& info, const std::vector<Value>& args, bool found, Value result) {
    // Returning here spares the copy of the arguments when nobody observes.
    if (!observer()) return;
    HostCall call;
    call.classPath = info.classPath;
    call.name = info.name;
    call.signature = info.signature;
    call.args = args;
    call.found = found;
    call.result = std::move(result);
    observer()(call);
}

// Parameter type codes of a method signature: one char per parameter
// ('L' for any object, 'T' for java.lang.String, '[' for arrays); false when malformed.
bool parameterTypes(const std::string& sig, std::string& out) {
    // For example "(I[[FLjava/lang/String;)V" gives "I[T": three parameters, with the depth and
    // element type of the array dropped. "()V" gives an empty string and true.
    out.clear();
    if (sig.empty() || sig[0] != '(') return false;
    size_t i = 1;
    while (i < sig.size() && sig[i] != ')') {
        bool array = false;
        while (i < sig.size() && sig[i] == '[') {
            array = true;
            ++i;
        }
        if (i >= sig.size()) return false;
        char c = sig[i];
        if (c == 'L') {
            const size_t end = sig.find(';', i);
            if (end == std::string::npos) return false;
            // The compared range includes the closing ';', so only the exact class matches, not a
            // longer name that starts the same way.
            const bool isString = sig.compare(i, end - i + 1, "Ljava/lang/String;") == 0;
            c = array ? '[' : (isString ? 'T' : 'L');
            i = end + 1;
        } else if (std::string("ZBCSIJFD").find(c) != std::string::npos) {
            if (array) c = '[';
            ++i;
        } else {
            return false;
        }
        out += c;
    }
    // At least one character must follow the ')' as return type, so "(I)" fails; which character
    // it is goes unchecked.
    return i < sig.size() && sig[i] == ')' && i + 1 < sig.size();
}

// Decodes UTF-8 into UTF-16, replacing every invalid sequence with U+FFFD.
std::u16string utf8ToUtf16(const std::string& s) {
    std::u16string out;
    // Enough for any input: one to three bytes give one UTF-16 unit and four bytes give two.
    out.reserve(s.size());
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const size_t n = s.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        // These defaults stand when a check below fails: one U+FFFD, and a step of just one byte,
        // so valid text after a bad lead byte is kept. C3 41 gives U+FFFD and then 'A'.
        uint32_t cp = 0xFFFD;
        size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if (c >= 0xC2 && c <= 0xDF && i + 1 < n && (p[i + 1] & 0xC0) == 0x80) {
            // C0 and C1 are left out as lead bytes because they could only encode values below
            // 0x80. C3 A9 gives (3 << 6) | 0x29 = 0xE9.
            cp = ((c & 0x1Fu) << 6) | (p[i + 1] & 0x3Fu);
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF && i + 2 < n && (p[i + 1] & 0xC0) == 0x80 && (p[i + 2] & 0xC0) == 0x80) {
            const uint32_t v = ((c & 0x0Fu) << 12) | ((p[i + 1] & 0x3Fu) << 6) | (p[i + 2] & 0x3Fu);
            // Refuses overlong forms and surrogates: E0 80 80 would give 0, and ED A0 80 would
            // give 0xD800. Each byte of such a sequence then becomes its own U+FFFD.
            if (v >= 0x800 && (v < 0xD800 || v > 0xDFFF)) {
                cp = v;
                len = 3;
            }
        } else if (c >= 0xF0 && c <= 0xF4 && i + 3 < n && (p[i + 1] & 0xC0) == 0x80 && (p[i + 2] & 0xC0) == 0x80 &&
                   (p[i + 3] & 0xC0) == 0x80) {
            const uint32_t v =
                ((c & 0x07u) << 18) | ((p[i + 1] & 0x3Fu) << 12) | ((p[i + 2] & 0x3Fu) << 6) | (p[i + 3] & 0x3Fu);
            // The lead byte test alone is not enough: F4 90 80 80 would give 0x110000, past the
            // last code point.
            if (v >= 0x10000 && v <= 0x10FFFF) {
                cp = v;
                len = 4;
            }
        }
        if (cp >= 0x10000) {
            // Splits the 20 bits left after the subtraction into a surrogate pair. U+1F600 leaves
            // 0xF600, whose upper part 0x3D gives D83D and lower part 0x200 gives DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
        i += len;
    }
    return out;
}

// Expects a code point up to 0x10FFFF that is no surrogate and checks neither; fromHostString sees
// to both. U+20AC becomes E2 82 AC.
void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Returns whether an exception was pending. It has to be cleared before the code goes on, because
// most JNI functions must not be called while one is pending.
bool clearException(JNIEnv* env, const JniMethodInfo& info, const char* when) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionDescribe();  // prints and clears
    env->ExceptionClear();
    logPriority(kLogError, "ombrel", "jni: Java exception %s %s.%s%s", when, info.classPath.c_str(), info.name.c_str(),
                info.signature.c_str());
    return true;
}

// Builds jvalues for the call; strings become local references listed in locals.
bool buildArgs(JNIEnv* env, const JniMethodInfo& info, const std::vector<Value>& args, std::vector<jvalue>& out,
               std::vector<jobject>& locals) {
    // On false, locals may already hold strings made for earlier arguments, so the caller must
    // delete its entries whatever the result.
    std::string types;
    if (!parameterTypes(info.signature, types)) {
        logPriority(kLogError, "ombrel", "jni: malformed signature %s of %s.%s", info.signature.c_str(),
                    info.classPath.c_str(), info.name.c_str());
        return false;
    }
    if (types.size() != args.size()) {
        logPriority(kLogError, "ombrel", "jni: %s.%s%s takes %zu arguments, %zu given; call skipped",
                    info.classPath.c_str(), info.name.c_str(), info.signature.c_str(), types.size(), args.size());
        return false;
    }
    out.resize(args.size());
    for (size_t i = 0; i < args.size(); ++i) {
        jvalue v{};
        switch (types[i]) {
            case 'Z': v.z = args[i].asBool() ? JNI_TRUE : JNI_FALSE; break;
            // Byte, char and short are narrowed by a plain cast without a range check: 300 for a
            // 'B' arrives as 44.
            case 'B': v.b = static_cast<jbyte>(args[i].asInt()); break;
            case 'C': v.c = static_cast<jchar>(args[i].asInt()); break;
            case 'S': v.s = static_cast<jshort>(args[i].asInt()); break;
            case 'T': {
                jstring s = jni::newHostString(env, args[i].asString());
                if (!s) return false;
                locals.push_back(s);
                v.l = s;
                break;
            }
            case 'I': v.i = args[i].asInt(); break;
            case 'J': v.j = args[i].asInt(); break;
            case 'F': v.f = args[i].asFloat(); break;
            case 'D': v.d = args[i].asDouble(); break;
            // Taken for 'L' and '['. The argument must still be given, as it counts towards the
            // size check, but its value is ignored.
            default: v.l = nullptr; break;  // other objects: null
        }
        out[i] = v;
    }
    return true;
}

}  // namespace

// Afterwards valid() is false until the next lookup. Needs the thread that did the lookup, because
// the reference is deleted through that thread's env; method ids need no deletion.
void JniMethodInfo::release() {
    if (env && classID) env->DeleteLocalRef(classID);
    classID = nullptr;
    methodID = nullptr;
    hostMethod = nullptr;
}

namespace jni {

const char* hostPackage() { return OMBREL_HOST_PACKAGE; }

std::string hostClassPath(const std::string& className) { return std::string(OMBREL_HOST_PACKAGE) + "/" + className; }

namespace {

// The JDK's header takes the environment as void**, Android's as JNIEnv**;
// the member's own type picks the call that fits the header in use.
template <typename Vm>
jint attachThread(Vm* vm, JNIEnv** env, jint (Vm::*)(void**, void*)) {
    return vm->AttachCurrentThread(reinterpret_cast<void**>(env), nullptr);
}
template <typename Vm>
jint attachThread(Vm* vm, JNIEnv** env, jint (Vm::*)(JNIEnv**, void*)) {
    return vm->AttachCurrentThread(env, nullptr);
}

}  // namespace

void setJavaVM(JavaVM* vm) { gVm = vm; }

JavaVM* getJavaVM() { return gVm; }

JNIEnv* getEnv() {
    if (!gVm) return nullptr;
    JNIEnv* env = nullptr;
    const jint r = gVm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (r == JNI_OK) return env;
    // A thread the VM does not know yet is attached here; its next call then gets the environment
    // from GetEnv directly.
    if (r == JNI_EDETACHED && attachThread(gVm, &env, &JavaVM::AttachCurrentThread) == JNI_OK) return env;
    logPriority(kLogError, "ombrel", "jni: cannot get the JNI environment");
    return nullptr;
}

bool getStaticMethodInfo(JniMethodInfo& info, const std::string& classPath, const std::string& name,
                         const std::string& signature) {
    // Must come before env is reset, since the old class reference is deleted through the old env.
    // It also stops a reused info from staying valid if this lookup fails.
    info.release();
    info.env = nullptr;
    // Filled in before the lookup so that a failed one can still be reported with its names.
    info.classPath = classPath;
    info.name = name;
    info.signature = signature;

    if (!gVm) {
        auto it = registry().find(RegistryKey{classPath, name, signature});
        if (it == registry().end()) {
            logPriority(kLogWarn, "ombrel", "jni: no host method %s.%s%s; call skipped", classPath.c_str(),
                        name.c_str(), signature.c_str());
            return false;
        }
        info.hostMethod = it->second;
        return true;
    }

    JNIEnv* env = getEnv();
    if (!env) return false;
    info.env = env;
    jclass cls = env->FindClass(classPath.c_str());
    if (!cls || env->ExceptionCheck()) {
        // FindClass leaves an exception pending when the class is missing; it is cleared so that
        // the caller can go on using JNI.
        env->ExceptionClear();
        logPriority(kLogWarn, "ombrel", "jni: class %s not found; call of %s%s skipped", classPath.c_str(),
                    name.c_str(), signature.c_str());
        return false;
    }
    jmethodID mid = env->GetStaticMethodID(cls, name.c_str(), signature.c_str());
    // Looking up the id can run the class's static initialiser, and an exception thrown there is
    // treated like a missing method.
    if (!mid || env->ExceptionCheck()) {
        env->ExceptionClear();
        // info does not own cls yet, so release() would not delete it.
        env->DeleteLocalRef(cls);
        logPriority(kLogWarn, "ombrel", "jni: static method %s.%s%s not found; call skipped", classPath.c_str(),
                    name.c_str(), signature.c_str());
        return false;
    }
    info.classID = cls;
    info.methodID = mid;
    return true;
}

namespace {

// Runs the call on either backend; returns the boolean result (false for void or when skipped).
bool invoke(JniMethodInfo& info, const std::vector<Value>& args, bool wantBoolean) {
    if (!info.valid()) return false;
    if (info.hostMethod) {
        std::string types;
        // Only the number of arguments is checked; their types are left to the registered
        // function.
        if (!parameterTypes(info.signature, types) || types.size() != args.size()) {
            logPriority(kLogError, "ombrel", "jni: %s.%s%s called with %zu arguments; call skipped",
                        info.classPath.c_str(), info.name.c_str(), info.signature.c_str(), args.size());
            return false;
        }
        const std::shared_ptr<const HostMethod> fn = info.hostMethod;  // survives an unregister inside the call
        // An empty registered function counts as found and yields a default Value.
        const Value r = *fn ? (*fn)(args) : Value();
        const bool result = wantBoolean && r.asBool();
        notify(info, args, true, wantBoolean ? Value(result) : Value());
        return result;
    }
    JNIEnv* env = info.env;
    std::vector<jvalue> jargs;
    std::vector<jobject> locals;
    bool result = false;
    if (buildArgs(env, info, args, jargs, locals)) {
        const jvalue* argv = jargs.empty() ? nullptr : jargs.data();
        if (wantBoolean) {
            const jboolean r = env->CallStaticBooleanMethodA(info.classID, info.methodID, argv);
            // The exception check comes first because the returned value means nothing after a
            // throw; the result is then false.
            result = !clearException(env, info, "in") && r != JNI_FALSE;
        } else {
            env->CallStaticVoidMethodA(info.classID, info.methodID, argv);
            clearException(env, info, "in");
        }
    }
    // Also runs when buildArgs failed halfway. Without it the strings would pile up as local
    // references for as long as the native code does not return to Java.
    for (jobject o : locals) env->DeleteLocalRef(o);
    // Comes after any Java exception is cleared, so the observer does not run with one pending.
    notify(info, args, true, wantBoolean ? Value(result) : Value());
    return result;
}

}  // namespace

void callStaticVoid(JniMethodInfo& info, const std::vector<Value>& args) { invoke(info, args, false); }

bool callStaticBoolean(JniMethodInfo& info, const std::vector<Value>& args) { return invoke(info, args, true); }

bool callStaticVoidMethod(const std::string& classPath, const std::string& name, const std::string& signature,
                          const std::vector<Value>& args) {
    JniMethodInfo info;
    if (!getStaticMethodInfo(info, classPath, name, signature)) {
        notify(info, args, false, Value());
        return false;
    }
    callStaticVoid(info, args);
    info.release();
    return true;
}

// A false result may be the method's own answer, a failed lookup, a skipped call or a Java
// exception; only the log or the observer can help tell them apart.
bool callStaticBooleanMethod(const std::string& classPath, const std::string& name, const std::string& signature,
                             const std::vector<Value>& args) {
    JniMethodInfo info;
    if (!getStaticMethodInfo(info, classPath, name, signature)) {
        notify(info, args, false, Value(false));
        return false;
    }
    const bool r = callStaticBoolean(info, args);
    info.release();
    return r;
}

jstring newHostString(JNIEnv* env, const std::string& utf8) {
    if (!env) return nullptr;
    // NewString takes plain UTF-16, whereas NewStringUTF expects modified UTF-8, which encodes NUL
    // and characters above U+FFFF differently.
    const std::u16string u = utf8ToUtf16(utf8);
    jstring s = env->NewString(reinterpret_cast<const jchar*>(u.data()), static_cast<jsize>(u.size()));
    if (!s || env->ExceptionCheck()) {
        env->ExceptionClear();
        logPriority(kLogError, "ombrel", "jni: cannot create a host string");
        return nullptr;
    }
    return s;
}

std::string fromHostString(JNIEnv* env, jstring s) {
    if (!env || !s) return std::string();
    const jsize n = env->GetStringLength(s);
    const jchar* chars = env->GetStringChars(s, nullptr);
    if (!chars) return std::string();
    std::string out;
    out.reserve(static_cast<size_t>(n));
    for (jsize i = 0; i < n; ++i) {
        uint32_t c = chars[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && chars[i + 1] >= 0xDC00 && chars[i + 1] <= 0xDFFF) {
            // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            // The extra ++i skips the second unit.
            c = 0x10000 + ((c - 0xD800) << 10) + (chars[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;  // lone surrogate
        }
        appendUtf8(out, c);
    }
    // Every successful GetStringChars needs this release; the early returns above happen before
    // there is a buffer to give back.
    env->ReleaseStringChars(s, chars);
    return out;
}

void registerHostMethod(const std::string& classPath, const std::string& name, const std::string& signature,
                        HostMethod fn) {
    // Replaces an earlier entry with the same key; infos already looked up keep the old function.
    registry()[RegistryKey{classPath, name, signature}] = std::make_shared<const HostMethod>(std::move(fn));
}

void unregisterHostMethod(const std::string& classPath, const std::string& name, const std::string& signature) {
    registry().erase(RegistryKey{classPath, name, signature});
}

void clearHostMethods() { registry().clear(); }

void setCallObserver(std::function<void(const HostCall&)> o) { observer() = std::move(o); }

}  // namespace jni
}  // namespace eng
