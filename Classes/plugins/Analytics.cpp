// The analytics hook.
#include "Classes/plugins/Analytics.h"

#include <utility>

namespace {

// A function-local static, so the listener exists on first use from any caller.
std::function<void(const ParamCollection&)>& currentListener() {
    static std::function<void(const ParamCollection&)> function;
    return function;
}

}  // namespace

void logAnalyticsEvent(const ParamCollection& params) {
    // With no listener set the record is dropped.
    if (currentListener()) currentListener()(params);
}

void setAnalyticsListener(std::function<void(const ParamCollection&)> listener) {
    currentListener() = std::move(listener);
}
