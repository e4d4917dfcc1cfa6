// One frame of the development gallery (every widget, a looping tween and
// animator, the spring card's physics), headless and with the software
// renderer at 540 × 960: the median, 90th percentile and worst of 1 000
// frames after a warm-up, in microseconds of CPU time on this thread.
//
// The mission scene too: the first mission's first card held and dragged to
// and fro (captions, flask highlights and arrows on every frame), with the
// heap allocations counted in the measured frames, and a 10 000-frame run
// whose resident memory after the first card is compared with its end. And
// the castle with the mission map open, a finger scrolling the list, or resting.
//
// Peers in the same run: the ...EveryTree runs lay every tree out and find the
// pointer's hits anew on every pass (as before trees were skipped), and the
// SdlDrawing runs draw through SDL's own software path with fills at full
// alpha copied (argument 0) or blended as before (1).

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/EventManager.h"
#include "app/SceneChanger.h"
#include "castle/CastleController.h"
#include "castle/CastleScene.h"
#include "castle/LiveGameServices.h"
#include "content/CardModel.h"
#include "content/GameConfig.h"
#include "debug/Gallery.h"
#include "engine/Animator.h"
#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Gui.h"
#include "engine/Input.h"
#include "engine/RigidBody2D.h"
#include "engine/TextShaper.h"
#include "engine/Tween.h"
#include "mission/MissionScene.h"
#include "platform/Fonts.h"
#include "platform/Presentation.h"
#include "platform/Renderer.h"
#include "progress/DataState.h"
#include "rules/GameManager.h"

// Every heap allocation of the program, counted.
std::atomic<std::uint64_t> gAllocations{0};

void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

double ThreadCpuMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

struct GalleryRun {
    engine::Engine engine;
    std::shared_ptr<velmora::FontLibrary> fonts;
    std::uint64_t gui = 0;

    GalleryRun() {
        engine::Screen::SetSize(540, 960);
        engine::Assets::SetRoot(engine::Assets::FindDefaultRoot(VELMORA_BENCH_SOURCE "/bench"));
        try {
            fonts = std::make_shared<velmora::FontLibrary>();
            engine::TextShaper::SetCurrent(fonts);
        } catch (const velmora::FontError&) {
        }
        velmora::InstallWorldProjection();
        gui = engine::GUI::Install(engine);
        velmora::RegisterGalleryScene(engine);
        engine.LoadSceneNow(velmora::kGallerySceneName);
        // Keep everything moving: the pulse, a looping tween, the card swinging on its springs.
        engine.FindObject("PulseEmblem")->GetComponent<engine::Animator>()->SetBool("isActive", true);
        engine::DoScale(*engine.FindObject("SvgImage"), 1.2f, 0.5f).SetLoops(-1, engine::LoopType::Yoyo);
        engine.FindObject("SwipeCard")->GetComponent<engine::RigidBody2D>()->SetVelocity({600, 0});
    }
    ~GalleryRun() {
        engine.RemoveFrameHook(gui);
        engine::TextShaper::SetCurrent(nullptr);
    }
};

void Report(benchmark::State& state, std::vector<double>& micros) {
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p90_us"] = micros[micros.size() * 9 / 10];
    state.counters["max_us"] = micros.back();
}

template <class Draw>
void RunFrames(benchmark::State& state, GalleryRun& run, Draw&& draw) {
    for (int i = 0; i < 120; ++i) {
        run.engine.Frame();
        draw();
    }
    std::vector<double> micros;
    micros.reserve(1000);
    for (auto _ : state) {
        micros.clear();
        for (int i = 0; i < 1000; ++i) {
            engine::Input::BeginFrame();
            double start = ThreadCpuMicros();
            run.engine.Frame();
            draw();
            micros.push_back(ThreadCpuMicros() - start);
        }
    }
    Report(state, micros);
}

void BM_GalleryFrameHeadless(benchmark::State& state) {
    GalleryRun run;
    RunFrames(state, run, [] {});
}

void BM_GalleryFrameSoftwareRenderer(benchmark::State& state) {
    GalleryRun run;
    velmora::OffscreenTarget target(540, 960, run.fonts);
    RunFrames(state, run, [&] { target.Draw(); });
}

// The game's services as the preloader leaves them (saving off), on an engine
// with a 540 × 960 screen and fonts.
struct GameRun {
    velmora::LiveWindowServices windowServices;
    engine::Engine engine;
    std::shared_ptr<velmora::FontLibrary> fonts;

    GameRun() {
        engine::Screen::SetSize(540, 960);
        engine::Assets::SetRoot(engine::Assets::FindDefaultRoot(VELMORA_BENCH_SOURCE "/bench"));
        try {
            fonts = std::make_shared<velmora::FontLibrary>();
            engine::TextShaper::SetCurrent(fonts);
        } catch (const velmora::FontError&) {
        }
        velmora::InstallWorldProjection();
        velmora::DataState::Reset();
        velmora::DataState::SetSavingEnabled(false);
        auto keep = [&](const char* name) -> engine::SceneObject& {
            auto& object = engine.CreateObject(name);
            engine.KeepAcrossScenes(object);
            return object;
        };
        keep("CardModel").AddComponent<velmora::CardModel>();
        keep("GameManager").AddComponent<velmora::GameManager>();
        keep("SceneChanger")
            .AddComponent<velmora::SceneChanger>()
            .ApplySettings(velmora::GameConfig::Section("Scenes"));
        velmora::DataState::Init();
    }
    ~GameRun() {
        engine::TextShaper::SetCurrent(nullptr);
        velmora::DataState::Reset();
    }
};

// The mission scene, the first mission begun.
struct MissionRun : GameRun {
    MissionRun() {
        for (velmora::Mission* mission : velmora::CardModel::GetMissions()) {
            if (velmora::GameManager::IsFirstMission(mission->name)) velmora::GameManager::SetCurrentMission(mission);
        }
        engine.RegisterScene("MissionScene", [this] {
            engine::CreateObject("EventManager").AddComponent<velmora::EventManager>();
            velmora::BuildMissionScene(windowServices);
        });
        engine.LoadSceneNow("MissionScene");
        // The first card comes after a second; take hold of it.
        for (int i = 0; i < 90; ++i) engine.Frame();
        engine::Input::FeedPointerDown(kCardRest);
        engine.Frame();
    }

    static constexpr engine::Vec2 kCardRest{270, 574};
    int frame = 0;
    // The finger sways 60 pixels either side: captions and highlights change every frame.
    void Drag() {
        engine::Input::BeginFrame();
        float x = kCardRest.x + 60 * std::sin(static_cast<float>(frame++) * 0.05f);
        engine::Input::FeedPointerMove({x, kCardRest.y});
    }
};

// Made before the engine and gone after it: the windows report their closing through them.
struct LiveServices {
    velmora::LiveGameServices services;
};

// The castle after the first win, with the mission map open and a finger
// scrolling its list up and down.
struct CastleRun : LiveServices, GameRun {
    CastleRun() {
        velmora::DataState::WinMission("k1m0p");
        engine.RegisterScene("CastleScene", [this] {
            engine::CreateObject("EventManager").AddComponent<velmora::EventManager>();
            velmora::BuildCastleScene(services);
        });
        engine.LoadSceneNow("CastleScene");
        engine.Frame();
        engine.FindObjectOfType<velmora::CastleController>()->OpenMissions();
        for (int i = 0; i < 60; ++i) engine.Frame();
        engine::Input::FeedPointerDown(kListPoint);
        engine.Frame();
    }

    static constexpr engine::Vec2 kListPoint{270, 600};
    int frame = 0;
    void Drag() {
        engine::Input::BeginFrame();
        float y = kListPoint.y + 120 * std::sin(static_cast<float>(frame++) * 0.04f);
        engine::Input::FeedPointerMove({kListPoint.x, y});
    }
};

long ResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return 0;
}

template <class Run, class Draw>
void RunDraggedFrames(benchmark::State& state, Run& run, Draw&& draw) {
    for (int i = 0; i < 240; ++i) {
        run.Drag();
        run.engine.Frame();
        draw();
    }
    std::vector<double> micros;
    micros.reserve(1000);
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        micros.clear();
        for (int i = 0; i < 1000; ++i) {
            run.Drag();
            std::uint64_t before = gAllocations.load();
            double start = ThreadCpuMicros();
            run.engine.Frame();
            draw();
            micros.push_back(ThreadCpuMicros() - start);
            allocations += gAllocations.load() - before;
        }
    }
    Report(state, micros);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / 1000.0;
}

void BM_MissionFrameHeadless(benchmark::State& state) {
    MissionRun run;
    RunDraggedFrames(state, run, [] {});
}

void BM_MissionFrameSoftwareRenderer(benchmark::State& state) {
    MissionRun run;
    velmora::OffscreenTarget target(540, 960, run.fonts);
    RunDraggedFrames(state, run, [&] { target.Draw(); });
}

void BM_CastleMapFrameHeadless(benchmark::State& state) {
    CastleRun run;
    RunDraggedFrames(state, run, [] {});
}

void BM_CastleMapFrameSoftwareRenderer(benchmark::State& state) {
    CastleRun run;
    velmora::OffscreenTarget target(540, 960, run.fonts);
    RunDraggedFrames(state, run, [&] { target.Draw(); });
}

// The layout pass as before: every tree laid out and the pointer's hits found
// anew on every pass, for the ratio against the passes that skip unchanged trees.
struct EveryTree {
    EveryTree() { engine::Canvas::SetSkipUnchangedTrees(false); }
    ~EveryTree() { engine::Canvas::SetSkipUnchangedTrees(true); }
};

void BM_GalleryFrameHeadlessEveryTree(benchmark::State& state) {
    EveryTree old;
    BM_GalleryFrameHeadless(state);
}

void BM_MissionFrameHeadlessEveryTree(benchmark::State& state) {
    EveryTree old;
    BM_MissionFrameHeadless(state);
}

void BM_CastleMapFrameHeadlessEveryTree(benchmark::State& state) {
    EveryTree old;
    BM_CastleMapFrameHeadless(state);
}

// The castle with its mission map open and the finger resting on the list:
// nothing moves but what the castle animates by itself.
void BM_CastleStillFrameHeadless(benchmark::State& state) {
    CastleRun run;
    engine::Input::FeedPointerUp(CastleRun::kListPoint);
    run.engine.Frame();
    for (int i = 0; i < 240; ++i) {
        engine::Input::BeginFrame();
        run.engine.Frame();
    }
    std::vector<double> micros;
    micros.reserve(1000);
    for (auto _ : state) {
        micros.clear();
        for (int i = 0; i < 1000; ++i) {
            engine::Input::BeginFrame();
            double start = ThreadCpuMicros();
            run.engine.Frame();
            micros.push_back(ThreadCpuMicros() - start);
        }
    }
    Report(state, micros);
}

void BM_CastleStillFrameHeadlessEveryTree(benchmark::State& state) {
    EveryTree old;
    BM_CastleStillFrameHeadless(state);
}

// Through SDL's own software drawing (a window's renderer without direct
// drawing): fills at full alpha copied, and (the ...Blended runs) blended as before.
void BM_GalleryFrameSdlDrawing(benchmark::State& state) {
    GalleryRun run;
    velmora::OffscreenTarget target(540, 960, run.fonts);
    target.renderer().SetDirectDrawing(false);
    target.renderer().SetBlendOpaqueFills(state.range(0) != 0);
    RunFrames(state, run, [&] { target.Draw(); });
}

void BM_MissionFrameSdlDrawing(benchmark::State& state) {
    MissionRun run;
    velmora::OffscreenTarget target(540, 960, run.fonts);
    target.renderer().SetDirectDrawing(false);
    target.renderer().SetBlendOpaqueFills(state.range(0) != 0);
    RunDraggedFrames(state, run, [&] { target.Draw(); });
}

void BM_MissionTenThousandFrames(benchmark::State& state) {
    MissionRun run;
    for (auto _ : state) {
        for (int i = 0; i < 200; ++i) {
            run.Drag();
            run.engine.Frame();
        }
        long afterFirstCard = ResidentKilobytes();
        for (int i = 0; i < 10000; ++i) {
            run.Drag();
            run.engine.Frame();
        }
        state.counters["rss_first_card_kb"] = static_cast<double>(afterFirstCard);
        state.counters["rss_end_kb"] = static_cast<double>(ResidentKilobytes());
    }
}

}  // namespace

BENCHMARK(BM_MissionFrameHeadless)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MissionFrameSoftwareRenderer)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CastleMapFrameHeadless)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CastleMapFrameSoftwareRenderer)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MissionTenThousandFrames)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GalleryFrameHeadless)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GalleryFrameSoftwareRenderer)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MissionFrameHeadlessEveryTree)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CastleMapFrameHeadlessEveryTree)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GalleryFrameHeadlessEveryTree)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CastleStillFrameHeadless)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CastleStillFrameHeadlessEveryTree)->Iterations(1)->Unit(benchmark::kMillisecond);
// Argument 1: fills at full alpha blended, as before.
BENCHMARK(BM_GalleryFrameSdlDrawing)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MissionFrameSdlDrawing)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
