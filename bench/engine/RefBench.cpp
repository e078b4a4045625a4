// Cost of the reference-counting primitives: a retain/release pair, and an
// autorelease given up by a pool clear, as every created object pays once.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/PoolManager.h"
#include "engine/base/Ref.h"
#include "engine/base/RefArray.h"

using namespace engine;

namespace {

class Object : public Ref {};

void BM_RetainRelease(benchmark::State& state) {
    auto* object = new Object();
    for (auto _ : state) {
        object->retain();
        benchmark::DoNotOptimize(object);
        object->release();
    }
    object->release();
}
BENCHMARK(BM_RetainRelease);

// A frame's worth of autoreleases on live objects, then the clear.
void BM_AutoreleaseAndClear(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<Object*> objects;
    for (std::size_t i = 0; i < count; ++i)
        objects.push_back(new Object());
    AutoreleasePool* pool = PoolManager::getInstance()->getCurrentPool();
    for (auto _ : state) {
        for (Object* object : objects) {
            object->retain();
            object->autorelease();
        }
        pool->clear();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    for (Object* object : objects)
        object->release();
}
BENCHMARK(BM_AutoreleaseAndClear)->Arg(150)->Arg(10000);

// Create, autorelease and free through the pool: the whole life of a
// short-lived engine object.
void BM_CreateAutoreleaseClear(benchmark::State& state) {
    AutoreleasePool* pool = PoolManager::getInstance()->getCurrentPool();
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i)
            (new Object())->autorelease();
        pool->clear();
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_CreateAutoreleaseClear);

void BM_RefArrayAppendRemoveFront(benchmark::State& state) {
    const auto count = state.range(0);
    Object object;
    RefArray* array = refArrayNew(0);
    for (auto _ : state) {
        for (std::int64_t i = 0; i < count; ++i) {
            refArrayEnsureExtraCapacity(array, 1);
            refArrayAppendObject(array, &object);
        }
        while (array->num > 0)
            refArrayRemoveObjectAtIndex(array, 0, true);
    }
    state.SetItemsProcessed(state.iterations() * count);
    refArrayFree(array);
}
BENCHMARK(BM_RefArrayAppendRemoveFront)->Arg(10)->Arg(100);

}  // namespace
