/*
 * Stores SDK calls coming from several threads under a mutex, either as JSON lines in one file per
 * SDK or as a list in memory.
 */
#include "platform/standins/SdkCallLog.h"

#include "engine/Application.h"
#include "engine/Files.h"
#include "engine/Log.h"

namespace velmora {

JsonLinesLog::JsonLinesLog(std::filesystem::path file) : _file(std::move(file)) {}

std::shared_ptr<JsonLinesLog> JsonLinesLog::ForSdk(const std::string& sdk) {
    return std::make_shared<JsonLinesLog>(engine::Application::persistentDataPath() / "analytics" / (sdk + ".jsonl"));
}

void JsonLinesLog::Append(const SdkCall& call) {
    nlohmann::ordered_json line;
    line["time"] = engine::UtcTimestamp();
    line["call"] = call.call;
    if (!call.name.empty()) line["name"] = call.name;
    // Parameters that are present but empty still give the key; only a call made without any
    // leaves it out.
    if (call.parameters) line["parameters"] = AnalyticsParamsWithKindsJson(*call.parameters);
    // Replace bad UTF-8 rather than throw: an SDK never fails its caller.
    std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);

    // The line is built before locking, so threads wait only for the file work and the warning
    // flag.
    std::lock_guard lock(_mutex);
    if (!_file.IsOpen()) {
        std::error_code ec;
        std::filesystem::create_directories(_file.file().parent_path(), ec);
    }
    if (auto why = _file.Append(text); why && !_warned) {
        _warned = true;
        engine::Log::Warning("Analytics events are being lost: can't write " + _file.file().string() + " (" + *why +
                             ")");
    }
}

void CallRecorder::Append(const SdkCall& call) {
    std::lock_guard lock(_mutex);
    _calls.push_back(call);
}

std::vector<SdkCall> CallRecorder::Calls() const {
    std::lock_guard lock(_mutex);
    // Returned by value, so the caller's copy stays valid while other threads append.
    return _calls;
}

void CallRecorder::Clear() {
    std::lock_guard lock(_mutex);
    _calls.clear();
}

}  // namespace velmora
