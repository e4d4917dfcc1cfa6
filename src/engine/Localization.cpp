/*
 * Answers interface terms from one process-wide table in the current language. SetTerms and
 * SetCurrentLanguage replace that state, and Translate and HasTranslation share Lookup, so they
 * agree on what counts as missing.
 */
#include "engine/Localization.h"

#include <set>

#include "engine/Log.h"

namespace engine {
namespace {

struct LocalizationState {
    Localization::TermTable terms;
    std::string language = "English";
    std::set<std::string, std::less<>> reported;
};

// Process-wide: the term table is read from the assets, as the fonts are.
LocalizationState& State() {
    static LocalizationState state;
    return state;
}

// An empty text counts as missing, like an absent row or language. The pointer leads into the
// table, so it must not be kept across SetTerms.
const std::string* Lookup(std::string_view term) {
    auto& s = State();
    auto row = s.terms.find(term);
    if (row == s.terms.end()) return nullptr;
    auto cell = row->second.find(s.language);
    if (cell == row->second.end() || cell->second.empty()) return nullptr;
    return &cell->second;
}

}  // namespace

void Localization::SetTerms(TermTable terms) {
    State().terms = std::move(terms);
    State().reported.clear();
}

const Localization::TermTable& Localization::Terms() {
    return State().terms;
}

void Localization::SetCurrentLanguage(std::string_view language) {
    State().language = std::string(language);
    State().reported.clear();
}

const std::string& Localization::CurrentLanguage() {
    return State().language;
}

std::string Localization::Translate(std::string_view term) {
    if (const std::string* text = Lookup(term)) return *text;
    auto& s = State();
    std::string key = std::string(term) + "|" + s.language;
    // The insert succeeds only the first time for a pair such as "button_start|English", which
    // limits the warning to once until the terms or language are set again.
    if (s.reported.insert(key).second) {
        Log::Warning("No " + s.language + " text for interface term " + std::string(term));
    }
    return std::string(term);
}

bool Localization::HasTranslation(std::string_view term) {
    return Lookup(term) != nullptr;
}

}  // namespace engine
