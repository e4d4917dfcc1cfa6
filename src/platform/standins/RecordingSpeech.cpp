/*
 * Keeps speech requests in memory in call order and, when a file was given, mirrors them there as
 * JSON lines. Speak and Stop both go through Append, which stores the entry before it touches the
 * file, so a file that can't be written costs the in-memory log nothing.
 */
#include "platform/standins/RecordingSpeech.h"

#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/Log.h"

namespace velmora {

std::unique_ptr<RecordingSpeech> RecordingSpeech::FromEnvironment() {
    const char* file = std::getenv("VELMORA_SPEECH_RECORD");
    if (!file || !*file) return nullptr;
    return std::make_unique<RecordingSpeech>(std::filesystem::path(file));
}

void RecordingSpeech::Speak(const std::string& text, const std::string& language) {
    Append({.text = text, .language = language, .stop = false});
}

void RecordingSpeech::Stop() {
    Append({.text = {}, .language = {}, .stop = true});
}

std::vector<std::string> RecordingSpeech::Texts() const {
    std::vector<std::string> texts;
    for (const Said& said : _log) {
        if (!said.stop) texts.push_back(said.text);
    }
    return texts;
}

void RecordingSpeech::Append(const Said& said) {
    _log.push_back(said);
    if (!_file) return;
    nlohmann::ordered_json line;
    if (said.stop) {
        line["stop"] = true;
    } else {
        line["speak"] = said.text;
        line["language"] = said.language;
    }
    // Opened anew in append mode for each call, so earlier lines stay.
    std::ofstream out(*_file, std::ios::app | std::ios::binary);
    // Bad UTF-8 gets a replacement character here; by default dump would throw.
    if (out) out << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    // A failed open also lands here. Later calls still try the file but no longer warn.
    if (!out && !_warned) {
        _warned = true;
        engine::Log::Warning("Can't write the speech record " + _file->string());
    }
}

}  // namespace velmora
