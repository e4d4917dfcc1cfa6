#pragma once
// Interface texts by term ("button_start"), in the current language.
// The term table is filled by the game (it reads the terms file with its own
// CSV reader); the engine only keeps it and answers lookups.

#include <map>
#include <string>
#include <string_view>

namespace engine {

class Localization {
public:
    // term -> (language name -> text)
    using TermTable = std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>>;

    static void SetTerms(TermTable terms);
    static const TermTable& Terms();

    // The language the package translates into, by language name ("Russian").
    static void SetCurrentLanguage(std::string_view language);
    static const std::string& CurrentLanguage();

    // The term's text in the current language. A missing term or translation
    // answers the term itself (logged once), so the screen never shows nothing.
    static std::string Translate(std::string_view term);
    static bool HasTranslation(std::string_view term);
};

}  // namespace engine
