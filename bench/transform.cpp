// Transform writes with the changed flag: a panel of 1 + 10 + 100 objects
// moved once a frame (watched 0: nobody clears a flag, so a move marks nothing
// new; 1: one cell clears its flag every frame, so a move walks the path to it;
// 2: every object clears its flag, so a move walks the whole panel), against a
// cell moved alone.

#include <vector>

#include <benchmark/benchmark.h>

#include "engine/Engine.h"

namespace {

struct Panel {
    engine::Engine engine;
    engine::SceneObject* root = nullptr;
    engine::SceneObject* leaf = nullptr;

    Panel() {
        root = &engine::CreateObject("Panel");
        for (int i = 0; i < 10; ++i) {
            auto& row = engine::CreateObject("Row", root);
            for (int j = 0; j < 10; ++j) leaf = &engine::CreateObject("Cell", &row);
        }
    }
};

void MovePanel(benchmark::State& state) {
    Panel panel;
    const auto watched = state.range(0);
    std::vector<engine::SceneObject*> all{panel.root};
    for (auto* row : panel.root->Children()) {
        all.push_back(row);
        for (auto* cell : row->Children()) all.push_back(cell);
    }
    float x = 0;
    for (auto _ : state) {
        panel.root->transform().SetLocalPositionX(x += 1);
        if (watched == 1) panel.leaf->transform().SetHasChanged(false);
        if (watched == 2) {
            for (auto* o : all) o->transform().SetHasChanged(false);
        }
    }
    benchmark::DoNotOptimize(panel.leaf->transform().hasChanged());
}
BENCHMARK(MovePanel)->Arg(0)->Arg(1)->Arg(2)->ArgName("watched");

void MoveLeaf(benchmark::State& state) {
    Panel panel;
    float x = 0;
    for (auto _ : state) {
        panel.leaf->transform().SetLocalPositionX(x += 1);
        panel.leaf->transform().SetHasChanged(false);
    }
    benchmark::DoNotOptimize(panel.leaf->transform().hasChanged());
}
BENCHMARK(MoveLeaf);

}  // namespace

BENCHMARK_MAIN();
