/*
 * Declares the game-analytics interface, the container for its event values and two
 * implementations built on one logging class. A caller fills a GameAnalyticsFields, then passes it
 * to the SDK object that Current returns. The desktop class appends each call to the log it was
 * built with. The recording class supplies an in-memory log and exposes its contents to tests.
 */
#pragma once
// The game-analytics SDK: custom events with a parameter container, and
// in-app purchase reports.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/OrderedMap.h"
#include "platform/standins/AnalyticsValue.h"
#include "platform/standins/SdkCallLog.h"

namespace velmora {

// The SDK's own parameter container: texts (possibly absent), 64-bit integers, doubles.
class GameAnalyticsFields {
public:
    // A string literal or std::nullopt selects this overload. A plain int fits neither number
    // overload better than the other, so callers must pass a std::int64_t or a double explicitly.
    void Add(const std::string& key, std::optional<std::string> text);
    void Add(const std::string& key, std::int64_t number);
    void Add(const std::string& key, double number);
    // Entries as generic values (absent text: monostate), in the order added.
    const AnalyticsParams& Entries() const { return _entries; }

private:
    AnalyticsParams _entries;
};

class GameAnalyticsSdk {
public:
    virtual ~GameAnalyticsSdk() = default;
    virtual void NewDesignEvent(const std::string& name) = 0;
    virtual void NewDesignEvent(const std::string& name, const GameAnalyticsFields& fields) = 0;
    virtual void ReportInAppPurchase(const std::string& purchaseId, const std::string& purchaseType, int amount,
                                     const engine::OrderedMap<std::string, std::int32_t>& resources) = 0;

    static GameAnalyticsSdk& Current() { return SdkSlot<GameAnalyticsSdk>::Get(); }
    // The slot is named by the interface type, so desktop and recording objects are installed in
    // the same way.
    static void SetCurrent(std::shared_ptr<GameAnalyticsSdk> sdk) { SdkSlot<GameAnalyticsSdk>::Set(std::move(sdk)); }
    static std::shared_ptr<GameAnalyticsSdk> CreateDefault();
};

class DesktopGameAnalyticsSdk : public GameAnalyticsSdk {
public:
    explicit DesktopGameAnalyticsSdk(std::shared_ptr<SdkCallLog> log);
    void NewDesignEvent(const std::string& name) override;
    void NewDesignEvent(const std::string& name, const GameAnalyticsFields& fields) override;
    void ReportInAppPurchase(const std::string& purchaseId, const std::string& purchaseType, int amount,
                             const engine::OrderedMap<std::string, std::int32_t>& resources) override;

private:
    std::shared_ptr<SdkCallLog> _log;
};

// Overrides none of the SDK calls: what a test reads is what the desktop code logged.
class RecordingGameAnalyticsSdk final : public DesktopGameAnalyticsSdk {
public:
    RecordingGameAnalyticsSdk() : RecordingGameAnalyticsSdk(std::make_shared<CallRecorder>()) {}
    std::vector<SdkCall> Calls() const { return _recorder->Calls(); }
    void Clear() { _recorder->Clear(); }

private:
    // Base and member must share one recorder, or Calls would miss what the base appends. The base
    // is built first and copies the pointer before the member moves from it.
    explicit RecordingGameAnalyticsSdk(std::shared_ptr<CallRecorder> recorder)
        : DesktopGameAnalyticsSdk(recorder), _recorder(std::move(recorder)) {}
    std::shared_ptr<CallRecorder> _recorder;
};

}  // namespace velmora
