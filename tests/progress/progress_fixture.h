/*
 * Points the saved-progress store at a temporary folder and gives it a six-card catalog, so each
 * test starts from a reset state with nothing carried over. CardLine builds one row, CardTable
 * puts the header above the rows, and the ProgressTest constructor loads the result into a
 * CardModel owned by the test's engine. DataState and GameConfig are shared by the whole process,
 * which is why both constructor and destructor reset them.
 */
#pragma once
// A progress store over a temporary data folder and a small catalog:
// deck "start" s1 s2 s3, deck "bonus" b1 b2 (general cards), deck "m1" t1.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "content/CardModel.h"
#include "content/ContentSource.h"
#include "content/GameConfig.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "progress/DataState.h"
#include "support/TempDir.h"

namespace velmora::testing {

inline std::string CardTable(const std::string& lines) {
    return "id,cardType,characterPortraitType,pack,characterName,missionTitle,description,leftChoicesDescription,"
           "rightChoicesDescription,leftMission,rightMission,leftRedirect,rightRedirect,leftRemoteRedirect,"
           "rightRemoteRedirect,leftMoney,rightMoney,leftFear,rightFear,leftMagic,rightMagic,leftMight,rightMight,"
           "leftRemoveSelf,rightRemoveSelf,leftAddBooster,rightAddBooster,leftParameters,rightParameters\n" +
           lines;
}

// id, type, portrait, deck, then texts and 20 empty effect cells.
inline std::string CardLine(const std::string& id, const std::string& type, const std::string& deck) {
    // Nine cells are filled here (the mission title is blank) and the 20 commas open 20 empty
    // ones, giving the 29 columns of the CardTable header. A new column there needs one more comma
    // here.
    return id + "," + type + ",goblin," + deck + ",Goblin,,Text,Yes,No" + std::string(20, ',') + "\n";
}

class ProgressTest : public ::testing::Test {
protected:
    ProgressTest() {
        engine::Application::SetPersistentDataPath(dir.path());
        DataState::Reset();
        GameConfig::LoadText("{}");
        auto& model = engine.CreateObject("Catalog").AddComponent<CardModel>();
        model.contentSource =
            ContentSource::FromTexts(CardTable(CardLine("s1", "general", "start") + CardLine("s2", "general", "start") +
                                               CardLine("s3", "general", "start") + CardLine("b1", "general", "bonus") +
                                               CardLine("b2", "general", "bonus") + CardLine("t1", "trigger", "m1")),
                                     "", "", "", "", "");
    }
    // The body runs before the members are destroyed, so the shared state is reset while the
    // engine and its catalog still exist.
    ~ProgressTest() override {
        DataState::Reset();
        GameConfig::Reset();
    }

    std::filesystem::path StateFile() const { return dir / "state.json"; }
    std::string FileText() const { return testing_support::ReadText(StateFile()); }

    // Declared before the engine, so the folder is destroyed after it.
    testing_support::TempDir dir{"velmora-progress"};
    engine::Engine engine;
};

}  // namespace velmora::testing
