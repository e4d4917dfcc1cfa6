// One frame of the development gallery (every widget, a looping tween and
// animator, the spring card's physics), headless and with the software
// renderer at 540 × 960: the median, 90th percentile and worst of 1 000
// frames after a warm-up, in microseconds of CPU time on this thread.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <vector>

#include "debug/Gallery.h"
#include "engine/Animator.h"
#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Gui.h"
#include "engine/Input.h"
#include "engine/RigidBody2D.h"
#include "engine/TextShaper.h"
#include "engine/Tween.h"
#include "platform/Fonts.h"
#include "platform/Presentation.h"
#include "platform/Renderer.h"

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

}  // namespace

BENCHMARK(BM_GalleryFrameHeadless)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GalleryFrameSoftwareRenderer)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
