#pragma once
// The desktop stand-ins write into the data folder they were made for; each
// launch of the app in a test gets fresh ones, and none outlives the test's folder.

#include "platform/standins/AdsSdk.h"
#include "platform/standins/AppMetricsSdk.h"
#include "platform/standins/AttributionSdk.h"
#include "platform/standins/CloudAnalyticsSdk.h"
#include "platform/standins/GameAnalyticsSdk.h"
#include "platform/standins/NotificationSdk.h"
#include "platform/standins/SocialEventsSdk.h"

namespace velmora {

inline void ResetPlatformSdks() {
    AdsSdk::SetCurrent(nullptr);
    AppMetricsSdk::SetCurrent(nullptr);
    AttributionSdk::SetCurrent(nullptr);
    CloudAnalyticsSdk::SetCurrent(nullptr);
    GameAnalyticsSdk::SetCurrent(nullptr);
    NotificationSdk::SetCurrent(nullptr);
    SocialEventsSdk::SetCurrent(nullptr);
}

}  // namespace velmora
