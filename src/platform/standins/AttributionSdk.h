/*
 * Declares the interface through which game code sends attribution events, and two implementations
 * that share one SendEvent. Callers reach the installed object through Current, and SetCurrent
 * swaps it. The desktop class appends to whatever call log it is given. The recording class gives
 * it an in-memory recorder and keeps a second pointer to that recorder, so a test can read back or
 * clear what was sent.
 */
#pragma once
// The attribution SDK: events whose values are all texts.

#include <memory>
#include <string>

#include "engine/OrderedMap.h"
#include "platform/standins/SdkCallLog.h"

namespace velmora {

using AttributionValues = engine::OrderedMap<std::string, std::string>;

class AttributionSdk {
public:
    virtual ~AttributionSdk() = default;
    // values null: an event without values.
    virtual void SendEvent(const std::string& name, const AttributionValues* values) = 0;

    static AttributionSdk& Current() { return SdkSlot<AttributionSdk>::Get(); }
    static void SetCurrent(std::shared_ptr<AttributionSdk> sdk) { SdkSlot<AttributionSdk>::Set(std::move(sdk)); }
    static std::shared_ptr<AttributionSdk> CreateDefault();
};

class DesktopAttributionSdk : public AttributionSdk {
public:
    explicit DesktopAttributionSdk(std::shared_ptr<SdkCallLog> log);
    void SendEvent(const std::string& name, const AttributionValues* values) override;

private:
    std::shared_ptr<SdkCallLog> _log;
};

class RecordingAttributionSdk final : public DesktopAttributionSdk {
public:
    RecordingAttributionSdk() : RecordingAttributionSdk(std::make_shared<CallRecorder>()) {}
    std::vector<SdkCall> Calls() const { return _recorder->Calls(); }
    void Clear() { _recorder->Clear(); }

private:
    // The base is built before the member, so it must take a copy of the pointer; only then may
    // the member move from it.
    explicit RecordingAttributionSdk(std::shared_ptr<CallRecorder> recorder)
        : DesktopAttributionSdk(recorder), _recorder(std::move(recorder)) {}
    std::shared_ptr<CallRecorder> _recorder;
};

}  // namespace velmora
