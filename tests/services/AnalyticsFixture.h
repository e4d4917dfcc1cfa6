/*
 * Runs the analytics facade and two sinks against recording fakes, so tests can check which SDK
 * calls an event leads to. SetUp installs the fakes, clears shared lists, creates the components
 * and runs one frame, after which the sinks are still waiting for their SDKs. A test may send
 * events in that state to see them queued, or call MakeSinksReady first to start with both sinks
 * open and the recorders empty. TearDown removes the fakes, because the current SDKs are shared by
 * the whole process.
 */
#pragma once
// An engine with the analytics facade and its sinks on one object, every SDK
// replaced by its recording fake.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "platform/Device.h"
#include "platform/standins/AppMetricsSdk.h"
#include "platform/standins/AttributionSdk.h"
#include "platform/standins/CloudAnalyticsSdk.h"
#include "platform/standins/GameAnalyticsSdk.h"
#include "platform/standins/SocialEventsSdk.h"
#include "platform/standins/StoreCatalog.h"
#include "services/AnalyticsState.h"
#include "services/CloudAnalyticsState.h"
#include "services/SocialEventsState.h"

namespace velmora::testing {

class AnalyticsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // All fakes are installed before the components exist, so no component can meet an SDK
        // left from elsewhere.
        AppMetricsSdk::SetCurrent(appMetrics);
        CloudAnalyticsSdk::SetCurrent(cloud);
        GameAnalyticsSdk::SetCurrent(gameAnalytics);
        SocialEventsSdk::SetCurrent(social);
        AttributionSdk::SetCurrent(attribution);
        StoreCatalog::SetCurrent(std::make_shared<const StoreCatalog>(StoreCatalog::FromJson(R"({"products":[
            {"id":"velmora.oracle","localizedPrice":1.99,"localizedPriceString":"1,99 €","isoCurrencyCode":"EUR"}]})")));
        // Fixed so that the text of prices does not depend on the device setting; TearDown gives
        // the choice back with nullopt.
        Device::SetDecimalSeparator('.');
        // These lists are static and outlive the engine, so entries from an earlier test would
        // otherwise still be there.
        SocialEventsState::CustomEvents.clear();
        SocialEventsState::PurchaseEvents.clear();

        auto& object = engine.CreateObject("Analytics");
        analytics = &object.AddComponent<AnalyticsState>();
        cloudState = &object.AddComponent<CloudAnalyticsState>();
        socialState = &object.AddComponent<SocialEventsState>();
        engine.Frame();  // the sinks start: dependency check and social initialisation asked for
    }

    void TearDown() override {
        AppMetricsSdk::SetCurrent(nullptr);
        CloudAnalyticsSdk::SetCurrent(nullptr);
        GameAnalyticsSdk::SetCurrent(nullptr);
        SocialEventsSdk::SetCurrent(nullptr);
        AttributionSdk::SetCurrent(nullptr);
        StoreCatalog::SetCurrent(nullptr);
        Device::SetDecimalSeparator(std::nullopt);
    }

    // Both queueing sinks ready; the recorders start empty.
    void MakeSinksReady() {
        // A failed ASSERT leaves only this helper, not the test that called it, so the test would
        // go on with sinks that are not ready.
        ASSERT_TRUE(cloud->Answer(DependencyStatus::Available));
        ASSERT_TRUE(social->CompleteInit());
        // Gives the sinks a frame to act on the two answers before the recorders are cleared, so
        // that startup calls do not show up in a test's results.
        engine.Frame();
        ClearCalls();
    }

    void ClearCalls() {
        appMetrics->Clear();
        cloud->Clear();
        gameAnalytics->Clear();
        social->Clear();
        attribution->Clear();
    }

    // Picks the names recorded under one kind of call, keeping their order and any repeats, so a
    // test can also check that nothing was sent twice.
    static std::vector<std::string> CallNames(const std::vector<SdkCall>& calls, const std::string& call) {
        std::vector<std::string> names;
        for (const auto& c : calls) {
            if (c.call == call) names.push_back(c.name);
        }
        return names;
    }

    engine::Engine engine;
    // The fixture shares ownership of each fake, so its records stay readable whatever the
    // components do with theirs.
    std::shared_ptr<RecordingAppMetricsSdk> appMetrics = std::make_shared<RecordingAppMetricsSdk>();
    std::shared_ptr<RecordingCloudAnalyticsSdk> cloud = std::make_shared<RecordingCloudAnalyticsSdk>();
    std::shared_ptr<RecordingGameAnalyticsSdk> gameAnalytics = std::make_shared<RecordingGameAnalyticsSdk>();
    std::shared_ptr<RecordingSocialEventsSdk> social = std::make_shared<RecordingSocialEventsSdk>();
    std::shared_ptr<RecordingAttributionSdk> attribution = std::make_shared<RecordingAttributionSdk>();
    // These three are null until SetUp has run and then point to components owned by the engine's
    // object.
    AnalyticsState* analytics = nullptr;
    CloudAnalyticsState* cloudState = nullptr;
    SocialEventsState* socialState = nullptr;
};

}  // namespace velmora::testing
