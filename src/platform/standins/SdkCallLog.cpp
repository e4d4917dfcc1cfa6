/*
 * Two sinks for SDK calls behind one interface: JsonLinesLog turns a call into a line of JSON in a
 * file, CallRecorder keeps calls in a vector. Each object has its own mutex, held while its file
 * or vector is in use.
 */
#include "platform/standins/SdkCallLog.h"

#include <fstream>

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
    if (call.parameters) line["parameters"] = AnalyticsParamsWithKindsJson(*call.parameters);
    // Replace bad UTF-8 rather than throw: an SDK never fails its caller.
    std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);

    // The line is already built, so the lock covers just the file and _warned.
    std::lock_guard lock(_mutex);
    // With an error code create_directories doesn't throw; a missing folder then shows as a failed
    // open below.
    std::error_code ec;
    std::filesystem::create_directories(_file.parent_path(), ec);
    std::ofstream out(_file, std::ios::app | std::ios::binary);
    if (out) out << text << '\n';
    if (!out && !_warned) {
        _warned = true;
        engine::Log::Warning("Can't write the SDK log " + _file.string());
    }
}

void CallRecorder::Append(const SdkCall& call) {
    std::lock_guard lock(_mutex);
    _calls.push_back(call);
}

std::vector<SdkCall> CallRecorder::Calls() const {
    std::lock_guard lock(_mutex);
    // Copied under the lock, so the caller can walk the result while other threads append.
    return _calls;
}

void CallRecorder::Clear() {
    std::lock_guard lock(_mutex);
    _calls.clear();
}

}  // namespace velmora
