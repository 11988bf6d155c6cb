#pragma once
// The few services a phone gives through its Java side (android/app/src/main/java/.../
// RepairTownActivity.java): vibration and internet reachability. Only the Android build has
// them; elsewhere Available() is false and the calls do nothing.
namespace rt::AndroidCalls {

bool Available();
void Vibrate(int milliseconds);
// The system's own answer (a connected, validated network); false when it cannot be asked.
bool InternetReachable();

}  // namespace rt::AndroidCalls
