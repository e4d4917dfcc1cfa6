#pragma once
// What the local SDK stand-ins do with the calls they receive: the desktop
// writes one JSON line per call to <data folder>/analytics/<sdk>.jsonl (an
// engine::AppendOnlyFile: rotated past 4 MiB), tests keep them in memory. Both are safe to use from any thread.

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/AppendOnlyFile.h"
#include "platform/standins/AnalyticsValue.h"

namespace velmora {

struct SdkCall {
    std::string call;                           // the SDK operation ("reportEvent")
    std::string name;                           // event or product name; empty when none
    std::optional<AnalyticsParams> parameters;  // none: called without parameters
};

class SdkCallLog {
public:
    virtual ~SdkCallLog() = default;
    virtual void Append(const SdkCall& call) = 0;
};

// {"time":"2026-12-23T14:05:12.345Z","call":"logEvent","name":"card_swipe",
//  "parameters":{"missionId":{"text":"k1m1p"},"swipeCount":{"int":3}}}
class JsonLinesLog final : public SdkCallLog {
public:
    explicit JsonLinesLog(std::filesystem::path file);
    // <data folder>/analytics/<sdk>.jsonl
    static std::shared_ptr<JsonLinesLog> ForSdk(const std::string& sdk);

    // Writes the call as one line, or, when it can't, not at all; the first
    // call lost says so in the log.
    void Append(const SdkCall& call) override;
    const std::filesystem::path& file() const { return _file.file(); }

private:
    engine::AppendOnlyFile _file;
    std::mutex _mutex;
    bool _warned = false;
};

// The in-memory log of the recording fakes.
class CallRecorder final : public SdkCallLog {
public:
    void Append(const SdkCall& call) override;
    std::vector<SdkCall> Calls() const;
    void Clear();

private:
    mutable std::mutex _mutex;
    std::vector<SdkCall> _calls;
};

// The SDK object in use for one interface: the desktop stand-in unless a test
// or the program installs another. T provides static CreateDefault().
template <class T>
class SdkSlot {
public:
    static T& Get() { return *Shared(); }
    static std::shared_ptr<T> Shared() {
        std::lock_guard lock(Mutex());
        auto& current = Current();
        if (!current) current = T::CreateDefault();
        return current;
    }
    // Null goes back to the default, created on next use.
    static void Set(std::shared_ptr<T> sdk) {
        std::lock_guard lock(Mutex());
        Current() = std::move(sdk);
    }

private:
    static std::shared_ptr<T>& Current() {
        static std::shared_ptr<T> current;
        return current;
    }
    static std::mutex& Mutex() {
        static std::mutex mutex;
        return mutex;
    }
};

}  // namespace velmora
