#include "startup/InterfaceTerms.h"

#include "content/CsvReader.h"
#include "engine/Assets.h"
#include "engine/Localization.h"
#include "engine/Log.h"

namespace velmora {
namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

std::size_t LoadInterfaceTerms(std::string_view csv) {
    // Spreadsheet programs start their CSV with a byte-order mark; left in, it
    // would rename the Term column and drop every term.
    if (csv.starts_with(ByteOrderMark)) csv.remove_prefix(ByteOrderMark.size());
    engine::Localization::TermTable terms;
    for (const CsvRow& row : CSVReader::Read(csv)) {
        std::optional<CsvValue> term = row.TryGet("Term");
        if (!term) continue;
        auto& texts = terms[ToText(*term)];
        for (const auto& [column, value] : row) {
            if (column != "Term") texts[std::string(column)] = ToText(value);
        }
    }
    std::size_t count = terms.size();
    engine::Localization::SetTerms(std::move(terms));
    return count;
}

bool LoadInterfaceTermsAsset() {
    auto asset = engine::Assets::Load<engine::TextAsset>("Localization/terms");
    if (!asset) {
        engine::Log::Error("Can't find the interface terms Localization/terms.csv");
        return false;
    }
    LoadInterfaceTerms(asset->text);
    return true;
}

}  // namespace velmora
