/*
 * Holds the one advertising service in a function-local static; installing another destroys the
 * previous one, so references from Get() must not outlive it, and a null is ignored.
 */
#include "engine/platform/advertising.h"

namespace rt {

namespace {
std::unique_ptr<AdvertisingService>& Current() {
    static std::unique_ptr<AdvertisingService> service = std::make_unique<RecordingAdvertising>();
    return service;
}
}  // namespace

AdvertisingService& AdvertisingService::Get() { return *Current(); }

void AdvertisingService::Install(std::unique_ptr<AdvertisingService> service) {
    if (service) Current() = std::move(service);
}

}  // namespace rt
