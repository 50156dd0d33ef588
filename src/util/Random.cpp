#include "util/Random.h"

namespace kv {

namespace {
RandomSource* installed = nullptr;
thread_local RandomSource* scoped = nullptr;

SeededRandom& builtIn()
{
    static SeededRandom source{std::random_device{}()};
    return source;
}
}  // namespace

RandomSource& RandomSource::getInstance()
{
    if (scoped)
        return *scoped;
    return installed ? *installed : builtIn();
}

void RandomSource::setInstance(RandomSource* source)
{
    installed = source;
}

int SeededRandom::nextInt(int bound)
{
    if (bound <= 1)
        return 0;
    std::uniform_int_distribution<int> dist(0, bound - 1);
    return dist(engine_);
}

double SeededRandom::nextDouble()
{
    std::uniform_real_distribution<double> dist(0.0, 1.0);
    return dist(engine_);
}

ScopedRandom::ScopedRandom(RandomSource& source) : previous_(scoped)
{
    scoped = &source;
}

ScopedRandom::~ScopedRandom()
{
    scoped = previous_;
}

}  // namespace kv
