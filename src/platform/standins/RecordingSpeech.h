#pragma once
// A speech output that says nothing and remembers what it was asked: for
// tests, and for scripted runs that check what a player would hear. With a
// file it also appends one JSON line per call:
//   {"speak":"Goblin. My lord!","language":"English"}
//   {"stop":true}
// The program records this way when VELMORA_SPEECH_RECORD names a file.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Speech.h"

namespace velmora {

class RecordingSpeech final : public SpeechOutput {
public:
    struct Said {
        std::string text;      // empty for a stop
        std::string language;  // empty for a stop
        bool stop = false;
        bool operator==(const Said&) const = default;
    };

    RecordingSpeech() = default;
    explicit RecordingSpeech(std::filesystem::path file) : _file(std::move(file)) {}
    // The one VELMORA_SPEECH_RECORD asks for; none when it is unset or empty.
    static std::unique_ptr<RecordingSpeech> FromEnvironment();

    void Speak(const std::string& text, const std::string& language) override;
    void Stop() override;

    // Every call, stops included, in order.
    const std::vector<Said>& Log() const { return _log; }
    // The texts spoken, without the stops.
    std::vector<std::string> Texts() const;
    void Clear() { _log.clear(); }

private:
    void Append(const Said& said);

    std::optional<std::filesystem::path> _file;
    std::vector<Said> _log;
    bool _warned = false;
};

}  // namespace velmora
