// The analytics hook the battle model reports waves, towers and level results
// to. No analytics service runs on this platform, so a record goes nowhere;
// a listener (tests, a future back end) can watch the records pass.
#pragma once

#include <functional>

#include "qk/ParamCollection.h"

// Every record carries "event", "level" and "mode", and the keys its event adds.
void logAnalyticsEvent(const ParamCollection& params);

// Called with every record from now on; an empty function stops that.
void setAnalyticsListener(std::function<void(const ParamCollection&)> listener);
