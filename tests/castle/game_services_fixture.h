/*
 * Serves the castle's service interfaces from plain members that a test fills beforehand and reads
 * back afterwards. The Add methods store an object and return a reference to it; the queries hand
 * out pointers to those same objects, so a later edit through the reference shows in the next
 * answer. Mission progress is worked out on each call from the set of finished ids, so it follows
 * any change to that set. The game services own the window services and return them from
 * Windows(), and each of the two keeps its own list of played sounds.
 */
#pragma once
// Castle services for tests: the catalog is the kingdoms, missions and
// characters the test adds (no cards), the won missions and the characters'
// records are what the test fills, the sounds, the missions started and the
// collection's claims are recorded (a claim spends 10 points for a Magic stone),
// analytics are off. Their windows' services (FakeWindowServices) keep the
// store's catalogue, the boosters, the settings and the language the test
// sets, and record leaving. Nothing of the game's live services (the catalog,
// the progress store, the rules, the store, the settings store, the sound
// player, the scene changer) is loaded.

#include <algorithm>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "castle/GameServices.h"
#include "platform/standins/StoreCatalog.h"

namespace velmora::testing {

class FakeWindowServices : public WindowServices {
public:
    StoreCatalog store;
    std::map<BoosterType, int> boosters;
    std::map<Toggle, bool> settings;
    std::uint64_t settingsGeneration = 0;
    std::vector<engine::SystemLanguage> languages;
    std::optional<engine::SystemLanguage> storedLanguage;
    std::vector<engine::SystemLanguage> applied;
    bool soundDevice = true;
    int returns = 0;
    int quits = 0;
    std::vector<SoundType> sounds;

    const StoreCatalog& Store() override { return store; }
    // Reading through operator[] enters a missing type with 0, so a booster the test never set
    // counts as none.
    int BoosterCount(BoosterType type) override { return boosters[type]; }
    void AddBooster(BoosterType type, int count) override { boosters[type] += count; }
    // A toggle the test never set reads as off, and the read enters it in the map.
    bool Setting(Toggle toggle) override { return settings[toggle]; }
    void SetSetting(Toggle toggle, bool on) override {
        settings[toggle] = on;
        // Goes up on every call, even when the value stays the same; a test that writes to
        // settings directly leaves the generation as it was.
        ++settingsGeneration;
    }
    std::uint64_t SettingsGeneration() override { return settingsGeneration; }
    std::vector<engine::SystemLanguage> Languages() override { return languages; }
    void ApplyLanguage(engine::SystemLanguage language) override {
        applied.push_back(language);
        // The stored language is the latest one applied, while applied keeps the whole sequence,
        // repeats included.
        storedLanguage = language;
    }
    std::optional<engine::SystemLanguage> StoredLanguage() override { return storedLanguage; }
    bool HasSoundDevice() override { return soundDevice; }
    void ReturnToCastle() override { ++returns; }
    void Quit() override { ++quits; }
    void PlaySound(SoundType sound) override { sounds.push_back(sound); }
    AnalyticsState* Analytics() override { return nullptr; }
};

class FakeGameServices : public GameServices {
public:
    // The transparent comparator lets IsFinishedMission look up a string_view without building a
    // string.
    std::set<std::string, std::less<>> finishedMissions;
    std::vector<SoundType> sounds;
    std::vector<Mission*> started;
    std::map<Characters, DataCharacter> records;
    std::vector<Characters> claims;

    Kingdom& AddKingdom(const std::string& id, int access) {
        Kingdom& kingdom = _kingdoms.emplace_back();
        kingdom.id = id;
        kingdom.name = "Kingdom " + id;
        kingdom.Access = access;
        // The pointer stays good as more kingdoms are added, because a deque growing at its end
        // does not move its elements.
        _kingdomList.push_back(&kingdom);
        return kingdom;
    }
    // The kingdom id is not checked, so a mission may be added before its kingdom. With two
    // missions of one name, FindMission returns the one added first.
    Mission& AddMission(const std::string& name, const std::string& kingdomId, int access) {
        Mission& mission = _missions.emplace_back();
        mission.name = name;
        mission.missionName = "Mission " + name;
        mission.kingdomId = kingdomId;
        mission.access = access;
        mission.type = "battle";
        return mission;
    }

    Character& AddCharacter(Characters type, bool isMinion) {
        Character& character = _characters.emplace_back();
        character.characterType = type;
        character.id = ToString(type);
        character.name = "Name of " + character.id;
        character.isMinion = isMinion;
        _characterList.push_back(&character);
        return character;
    }

    const std::vector<Kingdom*>& Kingdoms() override { return _kingdomList; }
    // Builds a new list on each call, in the order the missions were added; an unknown kingdom
    // gives an empty one.
    std::vector<Mission*> Missions(std::string_view kingdomId) override {
        std::vector<Mission*> list;
        for (Mission& mission : _missions) {
            if (mission.kingdomId == kingdomId) list.push_back(&mission);
        }
        return list;
    }
    std::vector<Card*> CardsOfDeck(std::string_view) override { return {}; }
    const std::vector<Character*>& AllCharacters() override { return _characterList; }
    Mission* FindMission(std::string_view missionId) override {
        for (Mission& mission : _missions) {
            if (mission.name == missionId) return &mission;
        }
        return nullptr;
    }
    std::optional<DataCharacter> CharacterRecord(Characters character) override {
        auto found = records.find(character);
        if (found == records.end()) return std::nullopt;
        // Returns a copy, so changing the result leaves the stored record alone.
        return found->second;
    }
    std::vector<Card*> GeneralDeck() override { return {}; }
    std::optional<BoosterType> ClaimCollectionReward(Characters character) override {
        // Recorded before the check, so a refused claim is listed too. A record with 25 points
        // pays a stone and keeps 15; one with 9 pays nothing and keeps its 9.
        claims.push_back(character);
        auto found = records.find(character);
        if (found == records.end() || found->second.nextBonusCount < 10) return std::nullopt;
        found->second.nextBonusCount -= 10;
        return BoosterType::MagicStone;
    }
    bool IsFinishedMission(std::string_view missionId) override { return finishedMissions.contains(missionId); }
    // Counts every id in the set, including ids for which no mission was added.
    int WinMissionCount() override { return static_cast<int>(finishedMissions.size()); }
    int PassedMissionCount(std::string_view kingdomId) override {
        auto list = Missions(kingdomId);
        return static_cast<int>(
            std::count_if(list.begin(), list.end(), [this](Mission* m) { return IsFinishedMission(m->name); }));
    }
    void StartMission(Mission& mission) override { started.push_back(&mission); }
    void PlaySound(SoundType sound) override { sounds.push_back(sound); }
    AnalyticsState* Analytics() override { return nullptr; }
    WindowServices& Windows() override { return windows; }

    FakeWindowServices windows;

    // Counts the sounds played through this object; those played through windows are in
    // windows.sounds.
    long Played(SoundType sound) const { return std::count(sounds.begin(), sounds.end(), sound); }

private:
    std::deque<Kingdom> _kingdoms;
    std::deque<Mission> _missions;
    std::vector<Kingdom*> _kingdomList;
    std::deque<Character> _characters;
    std::vector<Character*> _characterList;
};

}  // namespace velmora::testing
