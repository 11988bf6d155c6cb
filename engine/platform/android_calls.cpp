#include "engine/platform/android_calls.h"

#ifdef __ANDROID__
#include <SDL2/SDL.h>
#include <SDL2/SDL_system.h>
#include <jni.h>

namespace rt::AndroidCalls {

namespace {
// Calls a static method of the game's activity class with JNI; the activity is SDL's own
// (SDL_AndroidGetActivity), the class is looked up from it so that it is found from any thread
// SDL made.
template <class Call>
bool WithActivityClass(const char* method, const char* signature, Call call) {
    JNIEnv* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
    if (!env) return false;
    jobject activity = static_cast<jobject>(SDL_AndroidGetActivity());
    if (!activity) return false;
    jclass cls = env->GetObjectClass(activity);
    jmethodID id = cls ? env->GetStaticMethodID(cls, method, signature) : nullptr;
    bool ok = id != nullptr;
    if (ok) call(env, cls, id);
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        ok = false;
    }
    if (cls) env->DeleteLocalRef(cls);
    env->DeleteLocalRef(activity);
    return ok;
}
}  // namespace

bool Available() { return true; }

void Vibrate(int milliseconds) {
    WithActivityClass("vibrate", "(I)V", [&](JNIEnv* env, jclass cls, jmethodID id) {
        env->CallStaticVoidMethod(cls, id, static_cast<jint>(milliseconds));
    });
}

bool InternetReachable() {
    bool online = false;
    WithActivityClass("isOnline", "()Z", [&](JNIEnv* env, jclass cls, jmethodID id) {
        online = env->CallStaticBooleanMethod(cls, id) == JNI_TRUE;
    });
    return online;
}

}  // namespace rt::AndroidCalls

#else

namespace rt::AndroidCalls {
bool Available() { return false; }
void Vibrate(int) {}
bool InternetReachable() { return false; }
}  // namespace rt::AndroidCalls

#endif
